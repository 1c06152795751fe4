#include "frontend/SameSizeLines.h"

#include <algorithm>

#include "frontend/TextFit.h"

void SameSizeLines::LateUpdate() {
  for (size_t i = 0; i < lines.size(); i++) {
    eng::Text* line = lines[i].Get();
    if (!line) continue;
    if (_measured.size() <= i) _measured.resize(i + 1, 0);
    // A count that grows by a digit, a line turned green: measured again. Counts changing within
    // their width (digits are all as wide) are not, so the score's line costs nothing per frame.
    if (_measured[i] != line->text().size()) {
      _measured[i] = line->text().size();
      _fits = std::min(_fits, FittingSize(context(), line->text(), fontSize, line->size.x));
    }
  }
  const int size = std::min(fontSize, _fits);
  for (const eng::Ref<eng::Text>& ref : lines)
    if (eng::Text* line = ref.Get()) line->fontSize = size;
}
