// UTF-8 validation and cutting; code page 932 decoding through the C library's iconv.
#include "config/TextEncoding.h"

#include <cerrno>
#include <iconv.h>

namespace profile {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0U) == 0x80U;
}

// Appends U+FFFD for every byte iconv cannot take, so a damaged file still reads.
class Cp932Decoder {
public:
    Cp932Decoder() : m_cd(iconv_open("UTF-8", "CP932")) {}
    ~Cp932Decoder()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Cp932Decoder(const Cp932Decoder&) = delete;
    Cp932Decoder& operator=(const Cp932Decoder&) = delete;

    std::string Decode(std::string_view bytes)
    {
        std::string out;
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            // No converter in this C library: keep ASCII, mark the rest as unreadable.
            for (unsigned char c : bytes) {
                if (c < 0x80U)
                    out.push_back(static_cast<char>(c));
                else
                    out.append(kReplacement);
            }
            return out;
        }
        std::string input(bytes);
        char* in = input.data();
        std::size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (rc != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ (not a code page 932 sequence) or EINVAL (cut off at the end):
            // replace one byte and go on from the next.
            out.append(kReplacement);
            ++in;
            --inLeft;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t m_cd;
};

} // namespace

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80U) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80U;
        unsigned char high = 0xBFU;
        if (c >= 0xC2U && c <= 0xDFU) {
            length = 2;
        } else if (c >= 0xE0U && c <= 0xEFU) {
            length = 3;
            if (c == 0xE0U)
                low = 0xA0U; // overlong
            else if (c == 0xEDU)
                high = 0x9FU; // surrogates
        } else if (c >= 0xF0U && c <= 0xF4U) {
            length = 4;
            if (c == 0xF0U)
                low = 0x90U; // overlong
            else if (c == 0xF4U)
                high = 0x8FU; // above U+10FFFF
        } else {
            return false;
        }
        if (n - i < length)
            return false;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high)
            return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (!IsContinuation(static_cast<unsigned char>(text[i + k])))
                return false;
        }
        i += length;
    }
    return true;
}

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t cut = maxBytes;
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut])))
        --cut;
    return text.substr(0, cut);
}

std::string Cp932ToUtf8(std::string_view bytes)
{
    Cp932Decoder decoder;
    return decoder.Decode(bytes);
}

} // namespace profile
