#include "txt_image/hex_text.h"

#include <array>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define PELLIDOR_SSE2 1
// SSSE3's byte shuffle, where the processor has it (asked once): GCC and Clang on x86-64.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <tmmintrin.h>
#define PELLIDOR_SSSE3 1
#endif
#endif

namespace pellidor::hex {

namespace {

// Every character's class: its digit value (0 to 15), kSpace, kBreak (CR, LF: white space, or
// the end of a line in a file's bytes) or kOther.
constexpr quint8 kSpace = 16;
constexpr quint8 kBreak = 17;
constexpr quint8 kOther = 18;

constexpr auto kClass = [] {
    std::array<quint8, 256> classes{};
    classes.fill(kOther);
    for (int i = 0; i < 10; ++i)
        classes['0' + i] = static_cast<quint8>(i);
    for (int i = 0; i < 6; ++i) {
        classes['a' + i] = static_cast<quint8>(10 + i);
        classes['A' + i] = static_cast<quint8>(10 + i);
    }
    for (const char c : {' ', '\t', '\v', '\f'})
        classes[static_cast<quint8>(c)] = kSpace;
    classes['\n'] = kBreak;
    classes['\r'] = kBreak;
    return classes;
}();

// Bytes of a file and characters of a TxtImage line both land here; a character above 0xFF is
// nothing these files hold.
inline quint8 classOf(char c)
{
    return kClass[static_cast<quint8>(c)];
}
inline quint8 classOf(char16_t c)
{
    return c < 256 ? kClass[c] : kOther;
}

template <class Char>
std::optional<quint32> readAddress(const Char* text, qsizetype size)
{
    if (size == 0)
        return std::nullopt;
    quint64 result = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 v = classOf(text[i]);
        // Leading zeros are any number; the value stops at 32 bits.
        if (v > 0xF || (result = result * 16 + v) > 0xFFFFFFFF)
            return std::nullopt;
    }
    return static_cast<quint32>(result);
}

// Walks the two-digit bytes of text; with `separated`, white space or the end of the text must
// follow each byte. With `toBreak`, a line break ends the text.
template <class Char>
Scan readBytes(const Char* text, qsizetype size, bool separated, bool toBreak, quint8* out, qsizetype room)
{
    Scan scan;
    qsizetype i = 0;
    while (i < size) {
        const quint8 high = classOf(text[i]);
        if (high > 0xF) {
            if (high == kOther) {
                scan.badAt = i;
                return scan;
            }
            if (high == kBreak && toBreak)
                break;
            ++i;
            continue;
        }
        const quint8 low = i + 1 < size ? classOf(text[i + 1]) : kOther;
        // What follows the pair; the end of the text counts as a line break.
        const quint8 after = i + 2 < size ? classOf(text[i + 2]) : kBreak;
        if (low > 0xF || (separated && (after <= 0xF || after == kOther))) {
            scan.badAt = i;
            return scan;
        }
        if (scan.count < room)
            out[scan.count] = static_cast<quint8>(high << 4 | low);
        ++scan.count;
        // A blank after the byte is passed over at once; a line break stays to end the text.
        i += after == kSpace && separated ? 3 : 2;
    }
    scan.end = i;
    return scan;
}

// A full line's length from its 48th and 49th characters, once its first 47 have read: 47 when a
// line break follows the 16th byte, 48 when a blank and a line break do, else 0.
qsizetype fullLineEnd(const char* text)
{
    const quint8 at47 = classOf(text[47]);
    if (at47 == kBreak)
        return 47;
    return at47 == kSpace && text[47] == ' ' && classOf(text[48]) == kBreak ? 48 : 0;
}

#ifdef PELLIDOR_SSE2

// Each position of a full line's first 48 characters, 16 at a time: 0xFF where a digit must stand
// (3 k and 3 k + 1), where a blank must (3 k + 2, k < 15); the 48th character is looked at apart.
struct Places {
    alignas(16) quint8 digit[48];
    alignas(16) quint8 blank[48];
};
constexpr Places kPlaces = [] {
    Places places{};
    for (int i = 0; i < 47; ++i)
        (i % 3 == 2 ? places.blank : places.digit)[i] = 0xFF;
    return places;
}();

// A bit for each of 16 characters that is what its place wants: a hexadecimal digit or a blank.
// A character above 0x7F is negative to the signed comparisons, and so no digit.
quint64 fitting(__m128i x, int at)
{
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(x, _mm_set1_epi8('9' + 1)));
    const __m128i lower = _mm_or_si128(x, _mm_set1_epi8(0x20));  // 'A' to 'F' become 'a' to 'f'
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(lower, _mm_set1_epi8('f' + 1)));
    const __m128i digitPlace = _mm_load_si128(reinterpret_cast<const __m128i*>(kPlaces.digit + at));
    const __m128i blankPlace = _mm_load_si128(reinterpret_cast<const __m128i*>(kPlaces.blank + at));
    const __m128i fits = _mm_or_si128(_mm_and_si128(_mm_or_si128(digit, letter), digitPlace),
                                      _mm_and_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), blankPlace));
    return static_cast<quint16>(_mm_movemask_epi8(fits));
}

// Each digit's value; letters (0x41 and up) are their low four bits plus 9.
__m128i digitValues(__m128i x)
{
    const __m128i nine = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(0x40)), _mm_set1_epi8(9));
    return _mm_add_epi8(_mm_and_si128(x, _mm_set1_epi8(0x0F)), nine);
}

// Sixteen hexadecimal digits in a row, of either case, as the eight bytes they make, stored at out
// and kept in the low half of `bytes` (the high half zero); false, and nothing stored, when any of
// them is no digit.
bool readDigitRun(const char* text, quint8* out, __m128i& bytes)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    // A digit is at most 9 above '0', a letter at most 5 above 'a' once lower case.
    const __m128i fromZero = _mm_sub_epi8(x, _mm_set1_epi8('0'));
    const __m128i fromA = _mm_sub_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_subs_epu8(fromZero, _mm_set1_epi8(9)), _mm_setzero_si128());
    const __m128i letter = _mm_cmpeq_epi8(_mm_subs_epu8(fromA, _mm_set1_epi8(5)), _mm_setzero_si128());
    if (_mm_movemask_epi8(_mm_or_si128(digit, letter)) != 0xFFFF)
        return false;
    const __m128i values = digitValues(x);
    // Each 16-bit lane holds a pair: its high digit's value in the low byte, its low digit's above.
    const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(values, _mm_set1_epi16(0x00FF)), 4),
                                       _mm_srli_epi16(values, 8));
    bytes = _mm_packus_epi16(pairs, _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
    return true;
}

#ifdef PELLIDOR_SSSE3

// For byte k of a full line, where its high and low digits lie in each of the three 16-character
// parts (0x80: not in that part).
struct Gather {
    alignas(16) quint8 high[3][16];
    alignas(16) quint8 low[3][16];
};
constexpr Gather kGather = [] {
    Gather gather{};
    for (int part = 0; part < 3; ++part)
        for (int k = 0; k < 16; ++k) {
            const int high = 3 * k - 16 * part;
            const int low = 3 * k + 1 - 16 * part;
            gather.high[part][k] = high >= 0 && high < 16 ? quint8(high) : 0x80;
            gather.low[part][k] = low >= 0 && low < 16 ? quint8(low) : 0x80;
        }
    return gather;
}();

__attribute__((target("ssse3"))) __m128i pick(__m128i x, const quint8* where)
{
    return _mm_shuffle_epi8(x, _mm_load_si128(reinterpret_cast<const __m128i*>(where)));
}

__attribute__((target("ssse3"))) void joinDigitsSsse3(__m128i a, __m128i b, __m128i c, quint8* out)
{
    const __m128i high = _mm_or_si128(_mm_or_si128(pick(a, kGather.high[0]), pick(b, kGather.high[1])), pick(c, kGather.high[2]));
    const __m128i low = _mm_or_si128(_mm_or_si128(pick(a, kGather.low[0]), pick(b, kGather.low[1])), pick(c, kGather.low[2]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_slli_epi16(high, 4), low));
}

const bool kHasSsse3 = __builtin_cpu_supports("ssse3");

#endif

qsizetype readFullLine(const char* text, quint8* out)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 32));
    constexpr quint64 kAllFit = (quint64(1) << 47) - 1;
    if ((fitting(a, 0) | fitting(b, 16) << 16 | fitting(c, 32) << 32) != kAllFit)
        return 0;
    const qsizetype length = fullLineEnd(text);
    if (length == 0 || !out)
        return length;
#ifdef PELLIDOR_SSSE3
    if (kHasSsse3) {
        joinDigitsSsse3(digitValues(a), digitValues(b), digitValues(c), out);
        return length;
    }
#endif
    alignas(16) quint8 values[48];
    _mm_store_si128(reinterpret_cast<__m128i*>(values), digitValues(a));
    _mm_store_si128(reinterpret_cast<__m128i*>(values + 16), digitValues(b));
    _mm_store_si128(reinterpret_cast<__m128i*>(values + 32), digitValues(c));
    for (int k = 0; k < 16; ++k)
        out[k] = static_cast<quint8>(values[3 * k] << 4 | values[3 * k + 1]);
    return length;
}

#else

qsizetype readFullLine(const char* text, quint8* out)
{
    // Every class above a digit's has bit 4 set; a blank is the one character allowed between.
    quint8 classes = 0;
    quint8 between = 0;
    quint8 bytes[16];
    for (int k = 0; k < 16; ++k) {
        const quint8 high = classOf(text[3 * k]);
        const quint8 low = classOf(text[3 * k + 1]);
        classes |= high | low;
        bytes[k] = static_cast<quint8>(high << 4 | (low & 0xF));
        if (k < 15)
            between |= static_cast<quint8>(text[3 * k + 2] ^ ' ');
    }
    if ((classes & 0x10) != 0 || between != 0)
        return 0;
    const qsizetype length = fullLineEnd(text);
    if (length != 0 && out)
        std::memcpy(out, bytes, 16);
    return length;
}

#endif

// Every byte's text, four characters apart: two upper-case digits and a blank.
constexpr auto kByteText = [] {
    std::array<char, 4 * 256> text{};
    const char* digits = "0123456789ABCDEF";
    for (int i = 0; i < 256; ++i) {
        text[4 * i] = digits[i >> 4];
        text[4 * i + 1] = digits[i & 0xF];
        text[4 * i + 2] = ' ';
    }
    return text;
}();

#ifdef PELLIDOR_SSSE3

// Where each of the 48 characters of 16 spaced bytes comes from: the digit pairs of bytes 0 to 7
// (`first`) or 8 to 15 (`second`), 0x80 where it does not; and the blanks.
struct Spacing {
    alignas(16) quint8 first[48];
    alignas(16) quint8 second[48];
    alignas(16) char blank[48];
};
constexpr Spacing kSpacing = [] {
    Spacing spacing{};
    for (int j = 0; j < 48; ++j) {
        const int pair = 2 * (j / 3) + j % 3;  // the character's place among the 32 digits
        const bool blank = j % 3 == 2;
        spacing.first[j] = !blank && pair < 16 ? quint8(pair) : 0x80;
        spacing.second[j] = !blank && pair >= 16 ? quint8(pair - 16) : 0x80;
        spacing.blank[j] = blank ? ' ' : '\0';
    }
    return spacing;
}();

__attribute__((target("ssse3"))) void spaceSixteenSsse3(const quint8* bytes, char* out)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i digits = _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F');
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i high = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
    const __m128i low = _mm_shuffle_epi8(digits, _mm_and_si128(v, nibble));
    const __m128i first = _mm_unpacklo_epi8(high, low);
    const __m128i second = _mm_unpackhi_epi8(high, low);
    for (int part = 0; part < 3; ++part) {
        const int at = 16 * part;
        const __m128i blank = _mm_load_si128(reinterpret_cast<const __m128i*>(kSpacing.blank + at));
        const __m128i text = _mm_or_si128(_mm_or_si128(pick(first, kSpacing.first + at), pick(second, kSpacing.second + at)), blank);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), text);
    }
}

#endif

}  // namespace

qsizetype fullLine(const char* text, quint8* out)
{
    return readFullLine(text, out);
}

void spacedUpperBytes(const quint8* bytes, qsizetype count, char* out)
{
    qsizetype i = 0;
#ifdef PELLIDOR_SSSE3
    if (kHasSsse3)
        for (; i + 16 <= count; i += 16)
            spaceSixteenSsse3(bytes + i, out + 3 * i);
#endif
    // Four characters copied at once, the fourth overwritten by the next byte's; three for the last.
    for (; i + 1 < count; ++i)
        std::memcpy(out + 3 * i, &kByteText[4 * bytes[i]], 4);
    if (i < count)
        std::memcpy(out + 3 * i, &kByteText[4 * bytes[i]], 3);
}

std::optional<quint32> address(QByteArrayView digits)
{
    return readAddress(digits.data(), digits.size());
}

std::optional<quint32> address(QStringView digits)
{
    return readAddress(digits.utf16(), digits.size());
}

std::optional<quint32> prefixedAddress(QStringView text)
{
    if (!text.startsWith(u"0x", Qt::CaseInsensitive))
        return std::nullopt;
    return address(text.sliced(2));
}

QString addressText(quint64 address)
{
    return QStringLiteral("0x%1").arg(address, 0, 16);
}

Scan spacedBytesToBreak(QByteArrayView text, quint8* out, qsizetype room)
{
    return readBytes(text.data(), text.size(), true, true, out, room);
}

Scan digitPairs(QByteArrayView text, quint8* out, qsizetype room)
{
    // Sixteen digits at a time while they are all digits and their bytes have room; the rest, and
    // anything wrong with it, one pair at a time.
    qsizetype done = 0;
#ifdef PELLIDOR_SSE2
    __m128i bytes;
    while (done + 16 <= text.size() && done / 2 + 8 <= room && readDigitRun(text.data() + done, out + done / 2, bytes))
        done += 16;
#endif
    Scan scan = readBytes(text.data() + done, text.size() - done, false, false, done / 2 < room ? out + done / 2 : nullptr,
                          room - done / 2);
    scan.count += done / 2;
    if (scan.ok())
        scan.end += done;
    else
        scan.badAt += done;
    return scan;
}

bool pairsOnly(QByteArrayView text, quint8* out, quint8& sum)
{
    const qsizetype size = text.size();
    if (size % 2 != 0)
        return false;
    const char* const p = text.data();
#ifdef PELLIDOR_SSE2
    if (size >= 16) {
        // The bytes' sums in the low half (sums of absolute differences from zero).
        __m128i sums = _mm_setzero_si128();
        __m128i bytes;
        qsizetype done = 0;
        for (; done + 16 <= size; done += 16) {
            if (!readDigitRun(p + done, out + done / 2, bytes))
                return false;
            sums = _mm_add_epi64(sums, _mm_sad_epu8(bytes, _mm_setzero_si128()));
        }
        // The rest as the last sixteen digits, whose first bytes were read already: those are
        // left out of the sum.
        if (done < size) {
            if (!readDigitRun(p + size - 16, out + (size - 16) / 2, bytes))
                return false;
            static constexpr quint8 kFrom[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            const qsizetype overlap = (done - (size - 16)) / 2;
            const __m128i fresh = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFrom + 8 - overlap));
            sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(bytes, fresh), _mm_setzero_si128()));
        }
        sum = static_cast<quint8>(_mm_cvtsi128_si32(sums));
        return true;
    }
#endif
    // Every class above a digit's has bit 4 set.
    quint8 classes = 0;
    quint8 total = 0;
    for (qsizetype i = 0; i < size; i += 2) {
        const quint8 high = classOf(p[i]);
        const quint8 low = classOf(p[i + 1]);
        classes |= high | low;
        out[i / 2] = static_cast<quint8>(high << 4 | (low & 0xF));
        total = static_cast<quint8>(total + out[i / 2]);
    }
    sum = total;
    return (classes & 0x10) == 0;
}

bool isDigit(char16_t c)
{
    return classOf(c) <= 0xF;
}

bool isSpace(char16_t c)
{
    return classOf(c) == kSpace || classOf(c) == kBreak;
}

QByteArrayView trimmedEnd(QByteArrayView text)
{
    while (!text.isEmpty() && (classOf(text.back()) == kSpace || classOf(text.back()) == kBreak))
        text.chop(1);
    return text;
}

QStringView trimmedEnd(QStringView text)
{
    while (!text.isEmpty() && isSpace(text.back().unicode()))
        text.chop(1);
    return text;
}

}  // namespace pellidor::hex
