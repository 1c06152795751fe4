// The local services' files in the data folder (the game service's reports, the shared text): whatever
// stands where one goes is replaced by the new file, never followed or waited on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backends/local/LocalGameService.h"
#include "backends/local/LocalShareSheet.h"
#include "common/FilesInPlace.h"

using namespace orvtest;

TEST(OwnFiles, ReportsAndSharedTextReplaceALinkOrAFifoInTheirPlace) {
  for (Standing s : kAll) {
    {
      Place place("reports");
      const fs::path file = place.dir / "game-service.jsonl";
      const std::string fifo = Plant(s, file, place);
      ASSERT_TRUE(ReturnsAtOnce(
          [&] {
            eng::LocalGameServiceOptions options;
            options.signInSeconds = 0;
            options.reportFile = file.string();
            eng::LocalGameService games(options);
            games.Authenticate(eng::SignInPrompt::Never, nullptr);
            games.Advance(1);
            games.ReportProgress("ach_one", 100, nullptr);
          },
          fifo))
          << Name(s);
      ExpectReplaced(place, file, "{\"id\":\"ach_one\",\"percent\":100}\n", s);
    }
    {
      Place place("share");
      const fs::path text = place.dir / "shared text.txt";
      const std::string fifo = Plant(s, text, place);
      ASSERT_TRUE(ReturnsAtOnce(
          [&] {
            eng::LocalShareOptions options;
            options.clipboard = false;
            eng::LocalShareSheet sheet(options);
            sheet.Share({.file = (place.dir / "shared img.png").string(), .subject = "Subject", .text = "Text"});
          },
          fifo))
          << Name(s);
      ExpectReplaced(place, text, "Subject\nText\n", s);
    }
  }
}
