// The whole of a shown path, as the program writes it piece by piece, with
// a check that no piece leaves its room.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shown_path.hpp"

// All the pieces of a path as `next` writes them.
inline std::string all_pieces(const std::basic_string<sjdump::path_char>& path,
                              std::size_t (*next)(sjdump::shown_path&, unsigned char*)) {
    sjdump::shown_path at = sjdump::start_shown_path(path.c_str());
    std::string out;
    unsigned char piece[sjdump::SHOWN_PIECE_ROOM + 1];
    piece[sjdump::SHOWN_PIECE_ROOM] = 0xEE; // the byte behind the piece's room
    while (std::size_t n = next(at, piece)) {
        EXPECT_LE(n, sjdump::SHOWN_PIECE_ROOM);
        out.append(reinterpret_cast<const char*>(piece), n);
    }
    EXPECT_EQ(piece[sjdump::SHOWN_PIECE_ROOM], 0xEE) << "a piece stays inside its room";
    return out;
}

// The path in code page 932, for files and pipes.
inline std::string shown(const std::basic_string<sjdump::path_char>& path) {
    return all_pieces(path, sjdump::next_cp932_piece);
}

// The path as UTF-8, for the view.
inline std::string shown_text(const std::basic_string<sjdump::path_char>& path) {
    return all_pieces(path, sjdump::next_utf8_piece);
}
