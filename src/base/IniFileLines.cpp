/*
 * Converts between the bytes of a file and a list of lines, changing the encoding line by line.
 * Splitting and joining work on memory alone, and the file functions only add the disk access.
 */
#include "base/IniFileLines.h"

#include "base/AnsiText.h"

std::vector<std::string> SplitIniLines(const TBytes &data)
{
    std::vector<std::string> lines;
    std::string current;
    bool pending = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = char(data[i]);
        if (c == '\r' || c == '\n') {
            lines.push_back(AnsiToUtf8(current));
            current.clear();
            pending = false;
            // Takes CR LF as one line end; otherwise each pair would add an empty line.
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
        } else {
            current.push_back(c);
            pending = true;
        }
    }
    // Keeps a last line without a line end: "a\r\nb" gives two lines, while "a\r\n" gives one.
    // Joining ends every line, so saving adds the end that was lacking.
    if (pending)
        lines.push_back(AnsiToUtf8(current));
    return lines;
}

std::vector<std::string> ReadIniFileLines(const std::string &path) { return SplitIniLines(ReadWholeFile(path)); }

TBytes JoinIniLines(const std::vector<std::string> &lines)
{
    TBytes data;
    for (const std::string &line : lines) {
        const std::string ansi = Utf8ToAnsi(line);
        data.insert(data.end(), ansi.begin(), ansi.end());
        data.push_back('\r');
        data.push_back('\n');
    }
    return data;
}

void WriteIniFileLines(const std::string &path, const std::vector<std::string> &lines)
{
    WriteFileAtomically(path, JoinIniLines(lines));
}

std::string IniUpper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}
