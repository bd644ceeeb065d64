#include "output_channel.hpp"

#include "platform.hpp"

namespace sjdump {

output_channel stdout_channel() {
    output_channel out;
    out.fd = prepare_stdout();
    return out;
}

output_channel memory_channel(std::string& sink) {
    output_channel out;
    out.memory = &sink;
    return out;
}

void flush(output_channel& out) {
    if (out.used == 0 || out.failed) {
        out.used = 0;
        return;
    }
    if (out.memory != nullptr) {
        out.memory->append(reinterpret_cast<const char*>(out.buf.data()), out.used);
    } else if (!write_all(out.fd, out.buf.data(), out.used)) {
        out.failed = true;
    }
    out.used = 0;
}

void put_text(output_channel& out, std::string_view text) {
    for (char c : text) put_byte(out, static_cast<unsigned char>(c));
}

} // namespace sjdump
