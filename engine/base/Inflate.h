#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Inflates zlib or gzip data (told apart by their headers). Output past
// maxOutput bytes is an error (`overCap`, when given, is then set), so a
// small input cannot claim unbounded memory; so is data that ends before its
// stream does.
bool inflateData(const unsigned char* data, std::size_t size, std::size_t maxOutput, std::vector<unsigned char>& out,
                 bool* overCap = nullptr);

} // namespace engine
