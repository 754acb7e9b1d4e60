/*
 * Turns PNG bytes back into rows of pixels in two passes. decode_png first walks the chunks,
 * taking the size from IHDR and joining the IDAT bodies, then unpacks the joined stream and strips
 * the filter byte from each row. A failed check throws std::runtime_error, which fails the calling
 * test with a message. Compressed blocks, row filters and other pixel formats are refused, so this
 * is no general PNG reader.
 */
#pragma once

// Reads back the PNG files the game writes (8-bit RGBA, stored deflate
// blocks), checking every checksum on the way, so tests can look at pixels.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/PngWriter.h"

namespace render_test {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top
};

// Big-endian, as PNG stores its numbers. at() throws std::out_of_range when the four bytes run
// past the end.
inline std::uint32_t be32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return (std::uint32_t{d.at(at)} << 24) | (std::uint32_t{d.at(at + 1)} << 16) |
           (std::uint32_t{d.at(at + 2)} << 8) | d.at(at + 3);
}

inline Picture decode_png(const std::vector<std::uint8_t>& d) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (d.size() < 8 || !std::equal(signature, signature + 8, d.begin()))
        throw std::runtime_error("not a PNG");
    Picture p;
    std::vector<std::uint8_t> z;
    bool ended = false;
    for (std::size_t at = 8; at < d.size();) {
        // A chunk is 4 bytes of length, 4 of type, the body and 4 of CRC, hence the 12 + length
        // step. The CRC covers type and body but not the length field.
        std::uint32_t length = be32(d, at);
        std::string type(d.begin() + static_cast<std::ptrdiff_t>(at + 4),
                         d.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (at + 12 + length > d.size()) throw std::runtime_error("chunk runs past the end");
        std::uint32_t crc = render::PngWriter::crc32(d.data() + at + 4, length + 4);
        if (crc != be32(d, at + 8 + length)) throw std::runtime_error("bad CRC in " + type);
        const std::uint8_t* body = d.data() + at + 8;
        if (type == "IHDR") {
            p.width = static_cast<int>(be32(d, at + 8));
            p.height = static_cast<int>(be32(d, at + 12));
            // Byte 8 of the header is the bit depth and byte 9 the colour type, where 6 means
            // RGBA.
            if (body[8] != 8 || body[9] != 6) throw std::runtime_error("not 8-bit RGBA");
        } else if (type == "IDAT") {
            // One stream may be split over several IDAT chunks at any byte, so the pieces are
            // joined before unpacking.
            z.insert(z.end(), body, body + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    if (!ended) throw std::runtime_error("no IEND");
    // zlib header, stored blocks, Adler-32 of the filtered rows.
    std::vector<std::uint8_t> raw;
    // Skips the two bytes of zlib header.
    std::size_t at = 2;
    for (bool last = false; !last;) {
        // Bit 0 marks the last block; the bits above it must be zero, which means a stored block.
        last = z.at(at) & 1;
        if ((z.at(at) >> 1) != 0) throw std::runtime_error("not a stored block");
        // Block lengths are little-endian, unlike the rest of the file, and followed by their
        // complement: 300 is 2C 01, then D3 FE.
        std::size_t n = z.at(at + 1) | (std::size_t{z.at(at + 2)} << 8);
        std::size_t nn = z.at(at + 3) | (std::size_t{z.at(at + 4)} << 8);
        if ((n ^ 0xFFFF) != nn) throw std::runtime_error("bad stored block length");
        raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(at + 5),
                   z.begin() + static_cast<std::ptrdiff_t>(at + 5 + n));
        at += 5 + n;
    }
    // After the last block, at stands on the checksum.
    if (render::PngWriter::adler32(raw.data(), raw.size()) != be32(z, at))
        throw std::runtime_error("bad Adler-32");
    // Each row carries one filter byte in front: a 3 by 2 picture has 12-byte rows and 2 * 13 = 26
    // bytes in all.
    const std::size_t row = static_cast<std::size_t>(p.width) * 4;
    if (raw.size() != (row + 1) * static_cast<std::size_t>(p.height))
        throw std::runtime_error("wrong data size");
    for (int y = 0; y < p.height; ++y) {
        if (raw[static_cast<std::size_t>(y) * (row + 1)] != 0)
            throw std::runtime_error("unexpected row filter");
        auto from =
            raw.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * (row + 1) + 1);
        p.rgba.insert(p.rgba.end(), from, from + static_cast<std::ptrdiff_t>(row));
    }
    return p;
}

inline Picture read_png(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
    return decode_png(d);
}

}  // namespace render_test
