#pragma once

#include <functional>

class QWidget;

// Every window of the program registers with the theme manager (which dresses it from the style
// book) and then with the language table, whose setter it runs once at once; a language switch
// runs the setter again for as long as the window exists. Either part is skipped while its
// manager does not exist (tests build windows alone). UI thread only.
//
// Dressing is the costly part of making a large window. A window that starts hidden may ask for
// it to wait (Dressing::WhenAsked, see TStyle::addformUndressed).
enum class Dressing { Now, WhenAsked };
void registerWindow(QWidget& window, std::function<void()> setTexts,
                    Dressing dressing = Dressing::Now);
