// Zlib-format streams (RFC 1950) for the Melodyne container.
#pragma once
#include <cstddef>
#include <string>

// The data as one complete zlib stream. This build stores the data in uncompressed deflate
// blocks, which every inflater reads.
void zlib_compress(std::string& out, const void* data, size_t length);
