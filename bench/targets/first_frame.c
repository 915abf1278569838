/* Preloaded into Morvelo by targets.sh: writes the wall-clock time of the
 * first frame with content (the first present after a texture update of a
 * part of the screen; the blank frame the window opens with updates the
 * whole texture) to the file $MORVELO_BENCH_FRAME_FILE, in microseconds. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>

static int painted = 0;
static int written = 0;

/* SDL is loaded by the display's plug-in, out of the global scope. */
static void* Real(const char* name) {
  void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
  return sdl ? dlsym(sdl, name) : 0;
}

int SDL_UpdateTexture(void* texture, const void* rect, const void* pixels, int pitch) {
  static int (*real)(void*, const void*, const void*, int) = 0;
  if (!real) real = (int (*)(void*, const void*, const void*, int))Real("SDL_UpdateTexture");
  if (rect) painted = 1;
  return real(texture, rect, pixels, pitch);
}

void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*) = 0;
  if (!real) real = (void (*)(void*))Real("SDL_RenderPresent");
  real(renderer);
  if (painted && !written) {
    written = 1;
    struct timeval now;
    gettimeofday(&now, 0);
    const char* name = getenv("MORVELO_BENCH_FRAME_FILE");
    FILE* out = name ? fopen(name, "w") : 0;
    if (out) {
      fprintf(out, "%lld\n", (long long)now.tv_sec * 1000000 + now.tv_usec);
      fclose(out);
    }
  }
}
