#pragma once
// The control theme: the olive-green look of push buttons, edit boxes and group boxes.

namespace ui {

// The colour schemes by their numbers 1 to 3; the program always uses olive green.
enum ColourScheme : int { NoScheme = 0, BlueScheme = 1, OliveGreenScheme = 2, SilverScheme = 3 };

// Blue, olive green and silver (re)apply the theme to every existing window and every later
// one and succeed; NoScheme, or any number outside the three, removes it, giving the themed
// controls their former look, and succeeds only when a theme was active.
bool applyControlTheme(ColourScheme scheme);

} // namespace ui
