#pragma once

#include <functional>

class QWidget;
class TStyle;

// Every window of the program registers with the theme manager it was given (which dresses it
// from the style book) and then with the language table, whose setter it runs once at once; a
// language switch runs the setter again for as long as the window exists. Without a theme
// manager the window keeps its own look, and without the language table its texts stay (tests
// build windows alone). UI thread only.
//
// Dressing is the costly part of making a large window. A window that starts hidden may ask for
// it to wait (Dressing::WhenAsked, see TStyle::addformUndressed).
enum class Dressing { Now, WhenAsked };
void registerWindow(QWidget& window, TStyle* theme, std::function<void()> setTexts,
                    Dressing dressing = Dressing::Now);
