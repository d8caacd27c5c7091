/*
 * Joins and splits 16 and 32 bit values byte by byte, so neither the alignment of the pointer nor
 * the host's byte order matters. The caller has to provide two or four bytes.
 */
#pragma once
// Little-endian field access on record byte images (never through unaligned casts).
#include <cstdint>

// Bytes FE FF join to 0xFFFE, which reads as -2.
inline int16_t ReadS16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }
inline uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32(const uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
    // reach the sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void WriteS16(uint8_t* p, int v)
{
    // Keeps only the low 16 bits: 65537 is stored as 01 00.
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t((v >> 8) & 0xFF);
}
inline void WriteU16(uint8_t* p, unsigned v) { WriteS16(p, int(v)); }
inline void WriteU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
