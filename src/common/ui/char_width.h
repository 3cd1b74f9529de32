#pragma once
// Controls sized in characters, as the windows specify them: an entry "50 characters wide" is as
// wide as 50 average characters of its font, plus its frame. An entry that holds a configuration
// word is at least that wide and wide enough for the widest word to show whole. The windows have
// fixed sizes, so a band whose texts are wider than its window shrinks its font until it fits.

class QLineEdit;
class QWidget;

namespace pellidor {

// Width of `chars` average characters of the widget's font.
int widthOfChars(const QWidget* widget, int chars);

// Fixes the entry's width to `chars` characters of its font (remembered for fitFontToWidth).
void setWidthInChars(QLineEdit* entry, int chars);

// Fixes the width of an entry that holds a word ("0x" or "0X" and eight hex digits of either case):
// `minimumChars` characters, or more where the font's advance of the widest such word, with the
// entry's frame and margins, needs it (remembered for fitFontToWidth).
void setWidthForWords(QLineEdit* entry, int minimumChars);

// Shrinks the font of `area` (down to 6 points) until its layout fits `width`; entries sized in
// characters within it follow the smaller font.
void fitFontToWidth(QWidget* area, int width);

}  // namespace pellidor
