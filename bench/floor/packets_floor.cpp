// The floor for `pellidor-cli packets`: reads a TXT image and writes the same listing (the range
// erase, then every program packet in sending order, two upper-case digits a byte separated by
// blanks, one packet a line) in one pass, with plain C++ and zlib only. It checks nothing; it is
// what the listing costs when nothing else is done. bench/packets-vs-floor.sh compares the two.
//
// Usage: packets-floor IMAGE   (the listing goes to stdout)
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr auto kHexValue = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 10; ++i)
        values['0' + i] = static_cast<int8_t>(i);
    for (int i = 0; i < 6; ++i)
        values['a' + i] = values['A' + i] = static_cast<int8_t>(10 + i);
    return values;
}();

constexpr auto kHexText = [] {
    std::array<char, 3 * 256> text{};
    const char* digits = "0123456789ABCDEF";
    for (int i = 0; i < 256; ++i) {
        text[3 * i] = digits[i >> 4];
        text[3 * i + 1] = digits[i & 15];
        text[3 * i + 2] = ' ';
    }
    return text;
}();

uint32_t hexNumber(const char* begin, const char* end)
{
    uint32_t value = 0;
    for (; begin < end && kHexValue[static_cast<uint8_t>(*begin)] >= 0; ++begin)
        value = value * 16 + static_cast<uint32_t>(kHexValue[static_cast<uint8_t>(*begin)]);
    return value;
}

// A data line's bytes; a line of fewer than 16 bytes is filled with 0xFF to 16.
size_t lineBytes(const char* begin, const char* end, uint8_t* out)
{
    size_t count = 0;
    for (const char* p = begin; p + 1 < end; ++p) {
        if (kHexValue[static_cast<uint8_t>(*p)] < 0)
            continue;
        out[count++] = static_cast<uint8_t>(kHexValue[static_cast<uint8_t>(p[0])] * 16 + kHexValue[static_cast<uint8_t>(p[1])]);
        ++p;
    }
    for (; count < 16; ++count)
        out[count] = 0xFF;
    return count;
}

// Text written into one buffer, left uninitialised until written; it grows only when an image of
// short lines outruns the first estimate.
struct Listing {
    explicit Listing(size_t capacity) : text(new char[capacity]), capacity(capacity) {}
    char* reserve(size_t more)
    {
        if (size + more > capacity) {
            capacity = 2 * (size + more);
            std::unique_ptr<char[]> grown(new char[capacity]);
            std::memcpy(grown.get(), text.get(), size);
            text = std::move(grown);
        }
        char* at = text.get() + size;
        size += more;
        return at;
    }
    std::unique_ptr<char[]> text;
    size_t capacity;
    size_t size = 0;
};

void appendPacket(Listing& out, uint8_t command, const uint8_t* payload, size_t size)
{
    uint8_t packet[8 + 4 + 128];
    const size_t length = size + 1;
    packet[0] = 0x80;
    packet[1] = static_cast<uint8_t>(length);
    packet[2] = static_cast<uint8_t>(length >> 8);
    packet[3] = command;
    std::memcpy(packet + 4, payload, size);
    const uint32_t crc = ~static_cast<uint32_t>(crc32(0, packet + 3, static_cast<uInt>(length)));
    for (int i = 0; i < 4; ++i)
        packet[4 + size + i] = static_cast<uint8_t>(crc >> (8 * i));
    const size_t total = size + 8;
    char* text = out.reserve(3 * total);
    for (size_t i = 0; i < total; ++i)
        std::memcpy(text + 3 * i, &kHexText[3 * packet[i]], 3);
    text[3 * total - 1] = '\n';
}

void putAddress(uint8_t* to, uint32_t address)
{
    for (int i = 0; i < 4; ++i)
        to[i] = static_cast<uint8_t>(address >> (8 * i));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: packets-floor IMAGE\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    std::fseek(file, 0, SEEK_END);
    const long fileSize = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::vector<char> text(fileSize > 0 ? static_cast<size_t>(fileSize) : 0);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);

    // Every 49-character line becomes 48 characters of listing, plus each packet's frame.
    Listing listing(text.size() * 11 / 10 + 4096);
    uint8_t segment[4 + 128 + 16];
    size_t count = 0;  // data bytes in the open segment
    uint32_t segmentAddress = 0, next = 0, start = 0, highest = 0;
    uint8_t first[16 + 4];
    size_t firstSize = 0;
    int line = 0;
    const auto close = [&] {
        putAddress(segment, segmentAddress);
        appendPacket(listing, 0x20, segment, 4 + count);
        count = 0;
    };
    const char* p = text.data();
    const char* const endOfText = p + text.size();
    while (p < endOfText) {
        const char* lineEnd = p;
        while (lineEnd < endOfText && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;
        ++line;
        if (*p == '@') {
            const uint32_t address = hexNumber(p + 1, lineEnd);
            if (line == 1) {
                start = highest = next = address;
            } else {
                if (count > 0)
                    close();
                segmentAddress = next = address;
            }
        } else if (*p != 'q') {
            uint8_t bytes[64];
            const size_t n = lineBytes(p, lineEnd, bytes);
            if (line == 2) {
                std::memcpy(first + 4, bytes, n);
                firstSize = n;
                segmentAddress = start + static_cast<uint32_t>(n);
            } else {
                if (count + n > 128) {
                    close();
                    segmentAddress = next;
                }
                std::memcpy(segment + 4 + count, bytes, n);
                count += n;
            }
            next += static_cast<uint32_t>(n);
            if (next > highest)
                highest = next;
        }
        p = lineEnd;
        if (p < endOfText && *p == '\r')
            ++p;
        if (p < endOfText && *p == '\n')
            ++p;
    }
    close();
    putAddress(first, start);
    appendPacket(listing, 0x20, first, 4 + firstSize);

    uint8_t erase[8];
    putAddress(erase, start);
    putAddress(erase + 4, highest);
    Listing head(64);
    appendPacket(head, 0x23, erase, 8);
    std::fwrite(head.text.get(), 1, head.size, stdout);
    std::fwrite(listing.text.get(), 1, listing.size, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
