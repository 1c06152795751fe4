/* A contact sheet of SVG pictures, drawn by the same SVG rasteriser the game uses (SDL_image).
 *
 *   cc tools/art/sheet.c -o /tmp/sheet $(pkg-config --cflags --libs sdl2 SDL2_image)
 *   /tmp/sheet OUT.png CELL_WIDTH COLUMNS a.svg b.svg ...
 *
 * Each picture is scaled to CELL_WIDTH pixels wide (its height follows its own aspect) and laid
 * out COLUMNS to a row on a mid-grey sheet, so transparent edges show. For looking at art only.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s OUT.png CELL_WIDTH COLUMNS FILE.svg...\n", argv[0]);
    return 2;
  }
  const int cell = atoi(argv[2]), cols = atoi(argv[3]), n = argc - 4, gap = 6;
  SDL_Surface** pics = calloc((size_t)n, sizeof *pics);
  int rowh[64] = {0};
  for (int i = 0; i < n; i++) {
    SDL_Surface* natural = IMG_Load(argv[4 + i]);
    if (!natural) {
      fprintf(stderr, "%s: %s\n", argv[4 + i], IMG_GetError());
      continue;
    }
    int h = natural->h * cell / natural->w;
    SDL_FreeSurface(natural);
    SDL_RWops* rw = SDL_RWFromFile(argv[4 + i], "rb");
    pics[i] = IMG_LoadSizedSVG_RW(rw, cell, h);
    SDL_RWclose(rw);
    if (pics[i] && pics[i]->h > rowh[i / cols]) rowh[i / cols] = pics[i]->h;
  }
  int rows = (n + cols - 1) / cols, height = gap;
  for (int r = 0; r < rows; r++) height += rowh[r] + gap;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * (cell + gap) + gap, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(sheet, NULL, SDL_MapRGBA(sheet->format, 128, 128, 128, 255));
  int y = gap;
  for (int r = 0; r < rows; r++) {
    for (int c = 0; c < cols && r * cols + c < n; c++) {
      SDL_Surface* p = pics[r * cols + c];
      if (!p) continue;
      SDL_Rect at = {gap + c * (cell + gap), y, p->w, p->h};
      SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(p, NULL, sheet, &at);
      SDL_FreeSurface(p);
    }
    y += rowh[r] + gap;
  }
  int rc = IMG_SavePNG(sheet, argv[1]) == 0 ? 0 : 1;
  if (rc) fprintf(stderr, "%s: %s\n", argv[1], IMG_GetError());
  SDL_FreeSurface(sheet);
  free(pics);
  return rc;
}
