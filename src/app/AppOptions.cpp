#include "app/AppOptions.h"

#include <charconv>

namespace App {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseDouble(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && out >= 0;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::string UsageText() {
    return "usage: blockstead [--headless] [--data-dir DIR] [--assets DIR] [--seed N] [--seconds N | "
           "--frames N]\n"
           "                  [--script FILE] [--admin | --no-admin] [--unlimited-gold | "
           "--no-unlimited-gold]\n"
           "                  [--report] [--screenshot FILE] [--scene NAME] [--size WxH]\n";
}

std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--admin" || a == "--no-admin") {
            o.admin = a == "--admin";
        } else if (a == "--unlimited-gold" || a == "--no-unlimited-gold") {
            o.unlimitedGold = a == "--unlimited-gold";
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--assets") {
            if (!value(v)) return std::nullopt;
            o.assetsDir = v;
        } else if (a == "--script") {
            if (!value(v)) return std::nullopt;
            o.script = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            o.scene = v;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.seed)) return error = "--seed needs a non-negative integer", std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            int n = 0;
            if (!ParseNumber(v, n) || n < 0)
                return error = "--frames needs a non-negative integer", std::nullopt;
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            double s = 0;
            if (!ParseDouble(v, s)) return error = "--seconds needs a non-negative number", std::nullopt;
            o.seconds = s;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) ||
                !ParseNumber(v.substr(x + 1), o.height) || o.width < 64 || o.height < 64)
                return error = "--size needs WIDTHxHEIGHT", std::nullopt;
        } else if (a == "--help" || a == "-h") {
            error = UsageText();
            return std::nullopt;
        } else {
            error = "unknown argument \"" + a + "\"\n" + UsageText();
            return std::nullopt;
        }
    }
    if (o.seconds && o.frames) {
        error = "give --seconds or --frames, not both";
        return std::nullopt;
    }
    return o;
}

}  // namespace App
