#include "text/wrap.h"

namespace qx::text {

std::vector<std::string> wrap_lines(std::string_view text, int width) {
    std::vector<std::string> lines;
    if (width < 1) width = 1;
    const auto w = static_cast<std::size_t>(width);

    auto emit = [&](std::string line) {
        bool broke = false;
        while (line.size() > w) {
            // Only a blank among the first w characters may end the line: one
            // just past them would make the line w + 1 wide with it.
            const std::size_t blank = line.rfind(' ', w - 1);
            if (blank == std::string::npos) {
                lines.push_back(line.substr(0, w));
                line.erase(0, w);
            } else {
                lines.push_back(line.substr(0, blank));
                line.erase(0, blank + 1);
            }
            broke = true;
        }
        if (!line.empty() || !broke) lines.push_back(std::move(line));
    };

    std::string current;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            emit(std::move(current));
            current.clear();
            i += 2;
            continue;
        }
        if (c == '\t')
            current.append(4 - current.size() % 4, ' ');
        else
            current += c;
        ++i;
    }
    if (!current.empty()) emit(std::move(current));
    return lines;
}

}  // namespace qx::text
