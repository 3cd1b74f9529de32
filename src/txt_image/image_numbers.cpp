#include "txt_image/image_numbers.h"

#include "txt_image/hex_text.h"

namespace pellidor {

QString startText(const ImageNumbers& numbers)
{
    if (!numbers.start)
        return QString();
    if (numbers.startDigits.isEmpty())
        return hex::addressText(*numbers.start);
    return QStringLiteral("0x") + QString::fromLatin1(numbers.startDigits);
}

QString endText(const ImageNumbers& numbers)
{
    return numbers.end ? hex::addressText(*numbers.end) : QString();
}

}  // namespace pellidor
