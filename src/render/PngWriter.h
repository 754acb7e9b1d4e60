#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// Writes 8-bit RGBA pictures as PNG files without a compression library:
// the image data goes into stored (uncompressed) deflate blocks, which every
// PNG reader accepts.
class PngWriter {
  public:
    // `rgba` holds width * height * 4 bytes, rows from the top.
    static std::vector<std::uint8_t> encode(int width, int height,
                                            const std::vector<std::uint8_t>& rgba);
    // Throws std::runtime_error when the file cannot be written.
    static void write(const std::string& path, int width, int height,
                      const std::vector<std::uint8_t>& rgba);

    static std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
    static std::uint32_t adler32(const std::uint8_t* data, std::size_t size);
};

}  // namespace render
