// A deliberately plain model of the dump, written from the rules alone and
// sharing no code with the tool: the fuzz target and the end-to-end table
// compare the tool's output with it.
#pragma once

#include <string>

struct model_result {
    std::string out;
    int status; // 1 when a read error ended the input before any Ctrl-Z
};

// The format, from the rules: CR dropped, the input ends at the first
// Ctrl-Z; a dump line closes after an LF or 12 bytes, and at the end of
// the input; the text column starts in column 39 after an LF and in column
// 38 otherwise; every line ends in CR LF.
inline model_result model(const std::string& data, bool read_error) {
    std::string text;
    bool stopped_by_ctrl_z = false;
    for (char c : data) {
        if (c == '\x1A') {
            stopped_by_ctrl_z = true;
            break;
        }
        if (c != '\r') text += c;
    }

    std::string out;
    std::string line;
    std::string row; // the output line being built
    auto close = [&](bool at_lf) {
        std::size_t text_column = at_lf ? 39 : 38;
        while (row.size() < text_column - 1) row += ' ';
        row += at_lf ? line.substr(0, line.size() - 1) : line;
        out += row + "\r\n";
        row.clear();
        line.clear();
    };
    for (char c : text) {
        unsigned char b = static_cast<unsigned char>(c);
        row += ' ';
        row += "0123456789ABCDEF"[b / 16];
        row += "0123456789ABCDEF"[b % 16];
        line += c;
        if (c == '\n') {
            close(true);
        } else if (line.size() == 12) {
            close(false);
        }
    }
    if (!line.empty()) close(false);
    return {out, read_error && !stopped_by_ctrl_z ? 1 : 0};
}

// Text of mixed lines, CR LF and LF, ASCII and Shift-JIS, of about `size`
// bytes, for runs longer than one input block or output buffer.
inline std::string mixed_text(std::size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        text += std::string(static_cast<std::size_t>(i % 29), static_cast<char>('A' + i % 26));
        text += i % 3 == 0 ? "\x93\xFA\x96\x7B" : "";
        text += i % 2 == 0 ? "\r\n" : "\n";
    }
    return text;
}
