/* A pointer and a keyboard for a compositor that has none: headless compositors' seats have no
 * input devices, and a click sent to XWayland never reaches the compositor. It holds one virtual
 * pointer and one virtual keyboard for its whole run (a keyboard made anew for every word loses
 * keys while clients take in its keymap), through the wlroots protocols or, where the
 * compositor offers it instead, KWin's fake input.
 *
 *   vostrel_wayland_input WIDTH HEIGHT     (the output's size; WAYLAND_DISPLAY names the compositor)
 *
 * Reads one command a line from standard input and answers "ok" once the compositor has taken
 * it in, or "error ..." and ends:
 *   move X Y      the pointer to (X, Y) on the output
 *   click         the left button pressed and released
 *   type DIGITS   each digit pressed and released
 *   key NAME      tab, space, enter or escape pressed and released
 */
#define _GNU_SOURCE
#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

struct input {
  struct wl_seat *seat;
  struct zwlr_virtual_pointer_manager_v1 *pointerManager;
  struct zwp_virtual_keyboard_manager_v1 *keyboardManager;
  struct org_kde_kwin_fake_input *fake;
  struct zwlr_virtual_pointer_v1 *pointer;
  struct zwp_virtual_keyboard_v1 *keyboard;
  unsigned width, height;
};

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface, uint32_t version) {
  struct input *in = data;
  if (strcmp(interface, wl_seat_interface.name) == 0 && !in->seat)
    in->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
    in->pointerManager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
  else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
    in->keyboardManager = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
  else if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
    in->fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void globalRemove(void *data, struct wl_registry *registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registryListener = {global, globalRemove};

static uint32_t now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

/* The default XKB keymap (evdev rules, "us" unless XKB_DEFAULT_* say otherwise), handed to the
 * compositor in a file. */
static int sendKeymap(struct zwp_virtual_keyboard_v1 *keyboard) {
  struct xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  struct xkb_keymap *keymap = context ? xkb_keymap_new_from_names(context, NULL, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
  char *text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : NULL;
  int ok = 0;
  if (text) {
    const size_t size = strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd >= 0 && write(fd, text, size) == (ssize_t)size) {
      zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
      ok = 1;
    }
    if (fd >= 0)
      close(fd);
  }
  free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return ok;
}

static void button(struct input *in, uint32_t code, int pressed) {
  if (in->fake) {
    org_kde_kwin_fake_input_button(in->fake, code, pressed ? 1 : 0);
  } else {
    zwlr_virtual_pointer_v1_button(in->pointer, now(), code,
                                   pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(in->pointer);
  }
}

static void key(struct wl_display *display, struct input *in, uint32_t code) {
  for (int pressed = 1; pressed >= 0; --pressed) {
    if (in->fake)
      org_kde_kwin_fake_input_keyboard_key(in->fake, code, (uint32_t)pressed);
    else
      zwp_virtual_keyboard_v1_key(in->keyboard, now(), code,
                                  pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    /* Each press and release on its own: a client sees them as a person's keys. */
    wl_display_roundtrip(display);
  }
}

static int namedKey(const char *name, uint32_t *code) {
  static const struct {
    const char *name;
    uint32_t code;
  } keys[] = {{"tab", KEY_TAB}, {"space", KEY_SPACE}, {"enter", KEY_ENTER}, {"escape", KEY_ESC}};
  for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i)
    if (strcmp(name, keys[i].name) == 0) {
      *code = keys[i].code;
      return 1;
    }
  return 0;
}

static int run(struct wl_display *display, struct input *in, char *line) {
  char word[32];
  double x, y;
  uint32_t code;
  if (sscanf(line, "move %lf %lf", &x, &y) == 2) {
    if (in->fake) {
      org_kde_kwin_fake_input_pointer_motion_absolute(in->fake, wl_fixed_from_double(x), wl_fixed_from_double(y));
    } else {
      zwlr_virtual_pointer_v1_motion_absolute(in->pointer, now(), (uint32_t)x, (uint32_t)y, in->width, in->height);
      zwlr_virtual_pointer_v1_frame(in->pointer);
    }
  } else if (strcmp(line, "click") == 0) {
    button(in, BTN_LEFT, 1);
    wl_display_roundtrip(display);
    button(in, BTN_LEFT, 0);
  } else if (sscanf(line, "type %31s", word) == 1) {
    for (const char *c = word; *c; ++c) {
      if (*c < '0' || *c > '9')
        return 0;
      key(display, in, *c == '0' ? KEY_0 : (uint32_t)(KEY_1 + (*c - '1')));
    }
  } else if (sscanf(line, "key %31s", word) == 1 && namedKey(word, &code)) {
    key(display, in, code);
  } else {
    return 0;
  }
  return wl_display_roundtrip(display) >= 0;
}

int main(int argc, char **argv) {
  struct input in = {0};
  if (argc != 3 || sscanf(argv[1], "%u", &in.width) != 1 || sscanf(argv[2], "%u", &in.height) != 1) {
    fputs("usage: vostrel_wayland_input WIDTH HEIGHT\n", stderr);
    return 2;
  }
  struct wl_display *display = wl_display_connect(NULL);
  if (!display) {
    puts("error no compositor");
    return 1;
  }
  struct wl_registry *registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, &in);
  wl_display_roundtrip(display);
  if (in.fake) {
    org_kde_kwin_fake_input_authenticate(in.fake, "vostrel tests", "a pointer and a keyboard for the tests");
  } else if (in.seat && in.pointerManager && in.keyboardManager) {
    in.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(in.pointerManager, in.seat);
    in.keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(in.keyboardManager, in.seat);
    if (!sendKeymap(in.keyboard)) {
      puts("error no keymap");
      return 1;
    }
  } else {
    puts("error the compositor offers no virtual pointer and keyboard");
    return 1;
  }
  if (wl_display_roundtrip(display) < 0) {
    puts("error the compositor refused the devices");
    return 1;
  }
  puts("ready");
  fflush(stdout);

  char line[256];
  while (fgets(line, sizeof line, stdin)) {
    line[strcspn(line, "\n")] = '\0';
    if (!run(display, &in, line)) {
      printf("error %s\n", line);
      return 1;
    }
    puts("ok");
    fflush(stdout);
  }
  wl_display_disconnect(display);
  return 0;
}
