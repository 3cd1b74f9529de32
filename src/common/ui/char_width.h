#pragma once
// Controls sized in characters, as the windows specify them: an entry "50 characters wide" is as
// wide as 50 average characters of its font, plus its frame. The windows have fixed sizes, so a
// band whose texts are wider than its window shrinks its font until it fits.

class QLineEdit;
class QWidget;

namespace pellidor {

// Width of `chars` average characters of the widget's font.
int widthOfChars(const QWidget* widget, int chars);

// Fixes the entry's width to `chars` characters of its font (remembered for fitFontToWidth).
void setWidthInChars(QLineEdit* entry, int chars);

// Shrinks the font of `area` (down to 6 points) until its layout fits `width`; entries sized in
// characters within it follow the smaller font.
void fitFontToWidth(QWidget* area, int width);

}  // namespace pellidor
