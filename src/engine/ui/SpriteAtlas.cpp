/*
 * Reads sprites written as text and finds them by name. The first lookup loads the .sprite files
 * below the asset root's sprites folder; each file is parsed on its own and joins the atlas only
 * if it parses without error and its names are new. Parsing goes line by line, collecting a
 * sprite's settings, palette and rows, and turns them into RGBA bytes when the next sprite or the
 * end of the text closes it. Errors travel up as messages, and the outcome of the load is
 * remembered so it is tried once.
 */
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/math/HexColour.h"

namespace Engine {

namespace {

using Rgba = std::array<std::uint8_t, 4>;
using Palette = std::map<char, Rgba>;

constexpr std::size_t kMaxNameLength = 64;
constexpr float kMaxScale = 64.f;

// Carriage returns count as blanks, so files with Windows line ends read the same.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// A key cannot be '#' or '|' because a line starting with either is taken as a comment or a pixel
// row before palette entries are looked at.
bool IsKeyChar(char c) {
    return c > ' ' && c < 0x7f && c != '|' && c != '#';
}

// A tab, for example, comes out as \x09, so error messages stay readable.
std::string Printable(char c) {
    if (c > ' ' && c < 0x7f) return std::string(1, c);
    static const char* hex = "0123456789abcdef";
    const auto u = static_cast<unsigned char>(c);
    return std::string("\\x") + hex[u >> 4] + hex[u & 15];
}

// "#rrggbb", "#rrggbbaa" or "clear": sprite files always write the '#'.
std::optional<Rgba> ParseColour(std::string_view s) {
    if (s == "clear") return Rgba{0, 0, 0, 0};
    if (s.empty() || s[0] != '#') return std::nullopt;
    return Engine::ParseHexColour(s);
}

template <class T>
bool ParseNumber(std::string_view s, T& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

// Not every standard library has float from_chars (the web build's has none); the game never sets a
// locale, so strtof reads the same "1.5" everywhere. Forms from_chars refuses stay refused.
bool ParseNumber(std::string_view s, float& out) {
    if (s.empty() || s.front() == '+' || std::isspace(static_cast<unsigned char>(s.front())) ||
        s.find_first_of("xX") != std::string_view::npos)
        return false;
    // strtof needs a terminating zero, which a view into a longer line does not have.
    const std::string text(s);
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE) return false;
    out = value;
    return true;
}

// The words are views into the given line and stay valid only as long as its text.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    while (true) {
        s = Trim(s);
        if (s.empty()) return out;
        auto space = s.find_first_of(" \t");
        out.push_back(s.substr(0, space));
        if (space == std::string_view::npos) return out;
        s.remove_prefix(space);
    }
}

// Views the text given to Run, so that text must outlive the row; the line number is kept for
// errors found once the sprite is closed.
struct Row {
    std::string_view pixels;
    int line;
};

// The sprite being read. Rows wait as text because palette entries may still follow them, and are
// resolved in Finish.
struct Pending {
    Sprite sprite;
    Palette palette;
    std::vector<Row> rows;
};

// A line-driven state machine: current_ is the open sprite, palette_ the palette block accepting
// entries, or null outside one. The first error stops it.
class Parser {
public:
    Parser(std::string_view file, std::vector<Sprite>& out, std::string& error)
        : file_(file), out_(out), error_(error) {}

    bool Run(std::string_view text) {
        int lineNo = 0;
        while (!text.empty()) {
            ++lineNo;
            const auto nl = text.find('\n');
            std::string_view line = text.substr(0, nl);
            text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
            if (!Line(Trim(line), lineNo)) return false;
        }
        return Finish();
    }

private:
    bool Fail(int line, const std::string& message) {
        error_ = std::string(file_) + ":" + std::to_string(line) + ": " + message;
        return false;
    }

    bool Line(std::string_view line, int n) {
        if (line.empty() || line[0] == '#') return true;
        if (line[0] == '|') return PixelRow(line, n);
        const std::vector<std::string_view> words = Words(line);
        const std::string_view word = words[0];
        // Any one-character word is read as a palette key, so a keyword needs at least two
        // letters.
        if (word.size() == 1) return PaletteEntry(words, n);
        const std::string_view rest = Trim(line.substr(word.size()));
        // Any longer word ends the open palette block; blank lines and comments, handled above, do
        // not.
        palette_ = nullptr;
        if (word == "palette") {
            if (!rest.empty()) return Fail(n, "'palette' takes nothing after it");
            // Inside a sprite the block is private to it; before the first sprite it fills the
            // palette shared by the whole text.
            if (current_) {
                palette_ = &current_->palette;
            } else if (sawSprite_) {
                return Fail(n, "a shared palette must come before the first sprite");
            } else {
                palette_ = &shared_;
            }
            return true;
        }
        if (word == "sprite") return StartSprite(rest, n);
        if (!current_) return Fail(n, "'" + std::string(word) + "' outside a sprite");
        if (word == "scale") {
            float scale = 0;
            // The finite check is needed because strtof also accepts "inf" and "nan".
            if (words.size() != 2 || !ParseNumber(words[1], scale) || !std::isfinite(scale) || scale <= 0.f ||
                scale > kMaxScale)
                return Fail(n, "scale must be one number above 0 and at most 64");
            current_->sprite.scale = scale;
            return true;
        }
        if (word == "border") {
            std::array<int, 4> v{};
            bool ok = words.size() == 5;
            // Stops at the first bad number; fractions fail because the integer parse must use up
            // the whole word.
            for (std::size_t i = 0; ok && i < 4; ++i) ok = ParseNumber(words[i + 1], v[i]) && v[i] >= 0;
            if (!ok) return Fail(n, "border takes four whole numbers of pixels: left bottom right top");
            current_->sprite.border = {v[0], v[1], v[2], v[3]};
            return true;
        }
        return Fail(n, "unknown keyword '" + std::string(word) + "'");
    }

    bool PaletteEntry(const std::vector<std::string_view>& words, int n) {
        if (!palette_) return Fail(n, "a colour outside a palette block (or an unknown one-letter keyword)");
        const char key = words[0][0];
        if (!IsKeyChar(key)) return Fail(n, "'" + Printable(key) + "' cannot be a palette key");
        if (words.size() != 2) return Fail(n, "a palette entry is a key and one colour");
        const std::optional<Rgba> colour = ParseColour(words[1]);
        if (!colour)
            return Fail(n,
                        "bad colour '" + std::string(words[1]) + "' (expected clear, #rrggbb or #rrggbbaa)");
        // A sprite's palette may not redefine a shared key, while two sprites may each give the
        // same key their own colour.
        if (palette_->count(key) || (palette_ != &shared_ && shared_.count(key)))
            return Fail(n, "palette key '" + std::string(1, key) + "' is defined twice");
        (*palette_)[key] = *colour;
        return true;
    }

    bool PixelRow(std::string_view line, int n) {
        palette_ = nullptr;
        if (!current_) return Fail(n, "a pixel row outside a sprite");
        if (line.size() < 3 || line.back() != '|')
            return Fail(n, "a pixel row is written between bars: |..ab..|");
        current_->rows.push_back({line.substr(1, line.size() - 2), n});
        return true;
    }

    bool StartSprite(std::string_view name, int n) {
        // Closing the previous sprite first reports its errors before this line's and puts it in
        // out_, where the duplicate check below sees it.
        if (!Finish()) return false;
        if (name.empty()) return Fail(n, "a sprite needs a name");
        if (name.size() > kMaxNameLength || !Assets::IsSafeName(name))
            return Fail(n, "'" + std::string(name) + "' is not a usable sprite name");
        for (const Sprite& s : out_)
            if (s.name == name)
                return Fail(n, "sprite '" + std::string(name) + "' is defined twice (first at line " +
                                   std::to_string(s.line) + ")");
        sawSprite_ = true;
        current_.emplace();
        current_->sprite.name = name;
        current_->sprite.file = file_;
        current_->sprite.line = n;
        return true;
    }

    // Validates the sprite being read and resolves its pixels.
    bool Finish() {
        if (!current_) return true;
        // Taken out of the parser first, so no sprite is open whichever way this returns.
        Pending p = std::move(*current_);
        current_.reset();
        palette_ = nullptr;
        Sprite& s = p.sprite;
        const std::string quoted = "sprite '" + s.name + "'";
        if (p.rows.empty()) return Fail(s.line, quoted + " has no pixel rows");
        const std::size_t width = p.rows.front().pixels.size();
        if (width > static_cast<std::size_t>(SpriteAtlas::kMaxSide) ||
            p.rows.size() > static_cast<std::size_t>(SpriteAtlas::kMaxSide))
            return Fail(s.line, quoted + " is larger than 256 pixels on a side");
        s.width = static_cast<int>(width);
        s.height = static_cast<int>(p.rows.size());
        if (s.border.left + s.border.right > s.width || s.border.bottom + s.border.top > s.height)
            return Fail(s.line, quoted + " has borders wider than the sprite");
        s.pixels.reserve(width * p.rows.size() * 4);
        for (const Row& row : p.rows) {
            if (row.pixels.size() != width)
                return Fail(row.line, "row is " + std::to_string(row.pixels.size()) + " pixels wide, " +
                                          quoted + " began with " + std::to_string(width));
            for (std::size_t x = 0; x < row.pixels.size(); ++x) {
                const char key = row.pixels[x];
                auto it = p.palette.find(key);
                if (it == p.palette.end()) it = shared_.find(key);
                if (it == shared_.end())
                    return Fail(row.line, "unknown palette key '" + Printable(key) + "' in column " +
                                              std::to_string(x + 1));
                // Rows are appended in written order, so the first row of the text becomes y 0.
                s.pixels.insert(s.pixels.end(), it->second.begin(), it->second.end());
            }
        }
        out_.push_back(std::move(s));
        return true;
    }

    std::string_view file_;
    std::vector<Sprite>& out_;
    std::string& error_;
    Palette shared_;
    // Points at shared_ or into current_, so it must be cleared whenever current_ is reset.
    Palette* palette_ = nullptr;
    std::optional<Pending> current_;
    bool sawSprite_ = false;
};

}  // namespace

// Pixels outside the sprite read as transparent. In a sprite 8 wide, x 3 and y 2 start at byte (2
// * 8 + 3) * 4 = 76.
Color Sprite::PixelColor(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i] / 255.f, pixels[i + 1] / 255.f, pixels[i + 2] / 255.f, pixels[i + 3] / 255.f};
}

// Parses into a list of its own, so a failure leaves `out` as it was.
bool SpriteAtlas::Parse(std::string_view text, std::string_view file, std::vector<Sprite>& out,
                        std::string& error) {
    std::vector<Sprite> parsed;
    Parser parser(file, parsed, error);
    if (!parser.Run(text)) return false;
    for (Sprite& s : parsed) out.push_back(std::move(s));
    return true;
}

bool SpriteAtlas::LoadText(std::string_view text, std::string_view file, std::string& error) {
    std::vector<Sprite> parsed;
    if (!Parse(text, file, parsed, error)) return false;
    // Names within the text are already distinct, and all are checked against the atlas before any
    // is added, so a clash leaves it unchanged.
    for (const Sprite& s : parsed) {
        auto it = sprites_.find(s.name);
        if (it != sprites_.end()) {
            error = std::string(file) + ":" + std::to_string(s.line) + ": sprite '" + s.name +
                    "' is already defined in " + it->second.file + ":" + std::to_string(it->second.line);
            return false;
        }
    }
    for (Sprite& s : parsed) {
        // Copied rather than moved, so the stored sprite keeps its name.
        std::string name = s.name;
        sprites_.emplace(std::move(name), std::move(s));
    }
    return true;
}

// A bad file does not stop the rest: its message is collected, one per line, and the sprites of
// the good files stay loaded even though the result is false.
bool SpriteAtlas::LoadDirectory(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "sprite folder " + folder.string() + " is missing";
        return false;
    }
    std::vector<std::filesystem::path> files;
    // Sub-folders group sprites (item icons, UI pieces); names stay one flat namespace.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".sprite") files.push_back(entry.path());
    if (ec) {
        error = "cannot list sprite folder " + folder.string() + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting makes it predictable which of two files defining the
    // same sprite is accepted.
    std::sort(files.begin(), files.end());
    std::string problems;
    for (const auto& path : files) {
        // Messages show the path from the folder's own name down with forward slashes, such as
        // sprites/icons/a.sprite.
        const std::string label =
            (folder.filename() / std::filesystem::relative(path, folder)).generic_string();
        std::ifstream in(path, std::ios::binary);
        std::string message;
        if (!in) {
            message = "cannot read " + path.string();
        } else {
            std::ostringstream text;
            text << in.rdbuf();
            if (LoadText(text.str(), label, message)) continue;
        }
        if (!problems.empty()) problems += '\n';
        problems += message;
    }
    if (problems.empty()) return true;
    error = std::move(problems);
    return false;
}

bool SpriteAtlas::EnsureLoaded(std::string& error) {
    if (!loadAttempted_) {
        // Set before loading, so a failed load is neither retried nor logged again.
        loadAttempted_ = true;
        const Assets* assets = world_->FindModule<Assets>();
        if (assets && !assets->Root().empty()) {
            loadOk_ = LoadDirectory(assets->Root() / "sprites", loadError_);
            if (!loadOk_) Log::Warning("sprites: " + loadError_);
        }
    }
    if (!loadOk_) error = loadError_;
    return loadOk_;
}

const Sprite* SpriteAtlas::Find(std::string_view name) {
    std::string ignored;
    // The message is dropped here: EnsureLoaded logs a failed load itself, and the sprites that
    // did load can still be found.
    EnsureLoaded(ignored);
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

}  // namespace Engine
