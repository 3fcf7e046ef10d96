// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/jsonsystem.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <unordered_set>
#include <vector>

#include "formats/cp437.h"
#include "model/realcodec.h"
#include "numeric/real80.h"

namespace {

using Json = nlohmann::ordered_json;

// Turns system designs into JSON text and back, keeping a real's raw bits wherever its decimal
// would not give them back. Writing builds an ordered tree and puts its small objects on one line
// each. Reading parses the whole text while watching for repeated names, then lets a new Reader
// check and fill each system, stopping at the first field that fails. Where a readable value and
// the raw bytes beside it disagree, the readable one is taken and a notice says so. Designs reach
// the caller only when every system was read.
constexpr const char* FormatName = "T.A.V. system";
// Reader::system accepts this number and no other, so raising it refuses the texts written before.
constexpr int FormatVersion = 1;
// The note's length byte and then its 50 characters, as systemJson lays them out and Reader::note
// takes them apart.
constexpr int NoteBytes = 51;
// The order must match BodyMembers, which is walked with the same index, and "mass" must stay
// first: withSmallObjectsOnOneLine knows a body by it.
const char* const BodyFields[6] = {"mass", "radius", "x", "y", "vx", "vy"};

// ---- Writing ----

std::string hexOf(const uint8_t* bytes, int count, bool reversed) {
    static const char Digits[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < count; ++i) {
        // Reversed puts the last byte first, so a number stored low byte first reads in the usual
        // order: the bytes 34 12 give "1234", and "3412" when not reversed.
        uint8_t b = bytes[reversed ? count - 1 - i : i];
        s += Digits[b >> 4];
        s += Digits[b & 15];
    }
    return s;
}

// A decimal text read to the nearest real, the whole text and nothing else. A number too large
// for an 80-bit real ("1e99999") is none: only "inf" and "nan" are read as what is not finite.
bool decimalValue(const std::string& s, real80& v) {
    if (s.empty() || std::isspace((unsigned char)s[0])) return false;
    char* end = nullptr;
    v = parseReal80(s.c_str(), &end);
    // An overflowing number and a written infinity both come out as not finite; the letters tell
    // them apart, since digits, signs, a point and an exponent's e contain neither i nor n.
    bool named = s.find_first_of("iInN") != std::string::npos;
    return end && *end == '\0' && (isFinite80(v) || named);
}

// The shortest decimal that reads back as the same value (21 digits always do); whole
// numbers below 10^21 without an exponent.
std::string decimalOf(real80 v) {
    if (isFinite80(v) && v == trunc80(v) && fabs80(v) < real80(1e21) /* exact in a double */ && !(v == 0 && signBit80(v)))
        return formatReal80(v, 'f', 0);
    std::string text;
    // Each precision is tried by reading the text back: 0.125 fails as "0.1" and "0.12" and stops
    // at three digits. A NaN never equals itself, so it has its own way out after the first try.
    for (int digits = 1; digits <= 21; ++digits) {
        text = formatReal80(v, 'g', digits);
        real80 back;
        if (isNan80(v) || (decimalValue(text, back) && back == v)) break;
    }
    return text;
}

// Compares encodings because == will not do: it calls 0 and -0 equal, and a NaN different from
// itself.
bool sameBytes(real80 a, real80 b) {
    uint8_t x[10], y[10];
    encodeReal(a, x);
    encodeReal(b, y);
    return std::memcmp(x, y, 10) == 0;
}

// The code page 437 text of a UTF-8 text; false when it is not UTF-8 or has a character that
// code page 437 does not have.
bool cp437Of(const std::string& s, std::string& cp437, std::string& why) {
    cp437.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        // The first byte gives the length of the sequence. A byte from 0x80 to 0xBF only continues
        // one, so it gives 0 here and is refused, as is a sequence that runs past the end of the
        // text.
        int n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (n == 0 || i + n > s.size()) {
            why = "not UTF-8";
            return false;
        }
        // The mask keeps the first byte's payload bits, and each further byte adds six. For C3 A9,
        // n is 2 and the mask 0x1F: C3 leaves 3, and 3 * 64 + 0x29 is 0xE9.
        uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n; ++k) cp = cp << 6 | (s[i + k] & 0x3F);
        uint8_t pc = unicodeToCp437(cp);
        // A result of 0 can mean "not found" or the real code 0. It is real when the character is
        // U+0000 or the one that code 0 is shown as in UTF-8.
        if (pc == 0 && cp != 0 && cp437ToUtf8(0) != s.substr(i, n)) {
            why = "a character that code page 437 does not have";
            return false;
        }
        cp437 += char(pc);
        i += n;
    }
    return true;
}

// The note as its text alone gives it back: the bytes beyond its length are zero and its
// characters survive the trip through UTF-8.
bool noteTextIsExact(const FixedText<50>& note) {
    std::string cp437, why;
    // The length is a raw byte and can be up to 255; a note claiming more than 50 characters
    // cannot be rebuilt from its text, so it is turned down before the text is compared.
    if (note.length > 50 || !cp437Of(cp437TextToUtf8(note.text()), cp437, why)) return false;
    FixedText<50> again;
    again.assign(cp437);
    return again.length == note.length && std::memcmp(again.chars, note.chars, 50) == 0;
}

// The small objects on one line each (a real's {"value", "bits"}; a body, a view window
// whose reals are decimals alone): the rest of the text as the library indents it.
std::string withSmallObjectsOnOneLine(const std::string& text) {
    std::string out;
    size_t at = 0;
    // The library escapes a line break inside a text, so a brace followed by a real line break is
    // always the start of an object and never part of a note.
    const std::string open = "{\n";
    while (at < text.size()) {
        size_t brace = text.find(open, at);
        if (brace == std::string::npos) break;
        size_t valueAt = text.find_first_not_of(' ', brace + 2);
        size_t close = text.find('}', brace);
        bool small = false;
        // An object is known by its first member, so the code that builds the tree must keep
        // adding these names first. Another first name leaves the object spread over several
        // lines.
        for (const char* first : {"\"value\": ", "\"mass\": ", "\"slot\": ", "\"x1\": "})
            small = small || (valueAt != std::string::npos && text.compare(valueAt, std::strlen(first), first) == 0);
        // An object with another object inside stays spread out. A body whose reals carry bits
        // therefore keeps its lines, while each of its {"value", "bits"} is joined.
        small = small && close != std::string::npos && text.find('{', brace + 1) > close;
        if (!small) {
            // Copies only as far as the brace and its line break, so the search goes on inside
            // this object and still finds small ones nested in it.
            out.append(text, at, brace + 2 - at);
            at = brace + 2;
            continue;
        }
        out.append(text, at, brace - at);
        std::string inner = text.substr(brace + 1, close - brace - 1), line;
        for (size_t i = 0; i < inner.size(); ++i) {
            // A line break and the indentation after it vanish, and one space is put back after a
            // comma: "x1" and "x2" on two lines become {"x1": "0", "x2": "9"}.
            if (inner[i] == '\n') {
                while (i + 1 < inner.size() && inner[i + 1] == ' ') ++i;
                if (!line.empty() && line.back() == ',') line += ' ';
                continue;
            }
            line += inner[i];
        }
        out += "{" + line + "}";
        at = close + 1;
    }
    out.append(text, at, std::string::npos);
    return out;
}

// A real as its decimal text; {"value", "bits"} when exact, or when the decimal does not give
// the same 80 bits back (a NaN's payload, an encoding the processor does not make).
Json realJson(real80 v, bool exact) {
    std::string decimal = decimalOf(v);
    real80 back;
    if (!exact && decimalValue(decimal, back) && sameBytes(back, v)) return decimal;
    uint8_t bytes[10];
    encodeReal(v, bytes);
    Json j;
    j["value"] = decimal;
    // Written last byte first; realField reads it with the same reversal, and the two must change
    // together.
    j["bits"] = hexOf(bytes, 10, true);
    return j;
}

// The members BodyFields names, in its order.
constexpr real80 Body::*BodyMembers[6] = {&Body::mass, &Body::radius, &Body::x, &Body::y, &Body::vx, &Body::vy};

Json bodyJson(const Body& body, bool exact) {
    Json j = Json::object();
    for (int k = 0; k < 6; ++k) j[BodyFields[k]] = realJson(body.*BodyMembers[k], exact);
    return j;
}

// Tests the encoded bytes and not the values, so a slot holding -0 counts as used: its sign bit is
// set.
bool allZeroBytes(const Body& body) {
    for (int k = 0; k < 6; ++k) {
        uint8_t bytes[10];
        encodeReal(body.*BodyMembers[k], bytes);
        for (uint8_t x : bytes)
            if (x != 0) return false;
    }
    return true;
}

// ---- Reading: every step names the field it reads ----

struct Reader {
    // The first failure, with the path of its field; empty while nothing has failed.
    std::string error;
    // Not owned; when null, notices are discarded.
    std::vector<std::string>* notices = nullptr;

    void notice(const std::string& field, const std::string& what) {
        if (notices) notices->push_back("field " + field + ": " + what);
    }

    bool fail(const std::string& field, const std::string& why) {
        // Keeps the first message, which names the innermost field, and returns false so that a
        // caller can fail and return in one statement.
        if (error.empty()) error = "field " + field + ": " + why;
        return false;
    }

    // The object's fields must all be among the known ones.
    bool onlyKnown(const Json& j, const std::string& field, std::initializer_list<const char*> known) {
        // The caller must have checked that j is an object. Without this test a misspelt optional
        // field, such as "otherSlot", would be passed over in silence and its data lost.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool found = false;
            for (const char* k : known) found = found || it.key() == k;
            if (!found)
                return fail(field.empty() ? it.key() : field + "." + it.key(), "this format has no such field");
        }
        return true;
    }

    // The result points into j and lives no longer than it. Null means absent, which is recorded
    // as an error only for a required field; a field holding a JSON null is present and fails its
    // caller's type check.
    const Json* member(const Json& j, const std::string& parent, const char* name, bool required = true) {
        auto it = j.find(name);
        if (it == j.end()) {
            if (required) fail(parent.empty() ? name : parent + "." + name, "missing");
            return nullptr;
        }
        return &*it;
    }

    bool byteField(const Json& j, const std::string& parent, const char* name, uint8_t& out) {
        const Json* v = member(j, parent, name);
        std::string field = parent.empty() ? name : parent + "." + name;
        if (!v) return false;
        if (!v->is_number_integer()) return fail(field, "a whole number is needed");
        // The parser holds whole numbers from 0 up as unsigned and negative ones as signed, so 255
        // takes the first comparison and -1 the second. Testing before the cast matters: uint8_t
        // would turn 256 into 0.
        bool inRange = v->is_number_unsigned() ? v->get<unsigned long long>() <= 255
                                               : v->get<long long>() >= 0 && v->get<long long>() <= 255;
        if (!inRange) return fail(field, v->dump() + " is out of range (0 to 255)");
        out = uint8_t(v->get<long long>());
        return true;
    }

    bool hexField(const Json& v, const std::string& field, int count, uint8_t* out, bool reversed) {
        if (!v.is_string()) return fail(field, "a text of " + std::to_string(2 * count) + " hexadecimal digits is needed");
        const std::string& s = v.get_ref<const std::string&>();
        if (int(s.size()) != 2 * count)
            return fail(field, "\"" + s + "\" is not " + std::to_string(2 * count) + " hexadecimal digits");
        // A bad digit stops the loop with out partly filled, so callers must not use it after
        // false; both read into a local buffer and return.
        for (int i = 0; i < count; ++i) {
            int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
            if (hi < 0 || lo < 0) return fail(field, "\"" + s + "\" is not hexadecimal");
            out[reversed ? count - 1 - i : i] = uint8_t(hi * 16 + lo);
        }
        return true;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool realField(const Json& j, const std::string& parent, const char* name, real80& out) {
        const Json* v = member(j, parent, name);
        std::string field = parent + "." + name;
        if (!v) return false;
        // Whole numbers must be sorted out before the general number test below, which refuses
        // what is left.
        if (v->is_number_integer()) {
            // A whole number of up to 64 bits is exact in 80 bits.
            out = v->is_number_unsigned() ? (real80)v->get<unsigned long long>() : (real80)v->get<long long>();
            return true;
        }
        // The library has already rounded such a number to a double, with 53 bits of precision
        // where an 80-bit real has 64. A whole number too large for 64 bits is also held as a
        // double and ends here.
        if (v->is_number()) return fail(field, "write a fraction as a text (\"0.02\"), so it is read to the last bit");
        if (v->is_string()) {
            if (!decimalValue(v->get<std::string>(), out)) return fail(field, "\"" + v->get<std::string>() + "\" is not a number");
            return true;
        }
        if (!v->is_object()) return fail(field, "a number, or {\"value\", \"bits\"}, is needed");
        if (!onlyKnown(*v, field, {"value", "bits"})) return false;
        const Json* bits = member(*v, field, "bits", false);
        const Json* value = member(*v, field, "value", false);
        real80 fromValue = 0;
        if (value) {
            // A value that cannot be read is an error even when good bits stand beside it.
            if (!value->is_string() || !decimalValue(value->get<std::string>(), fromValue))
                return fail(field + ".value", "a number written as a text is needed");
        }
        if (!bits) {
            if (!value) return fail(field, "\"value\" or \"bits\" is needed");
            out = fromValue;
            return true;
        }
        uint8_t bytes[10];
        if (!hexField(*bits, field + ".bits", 10, bytes, true)) return false;
        // The bits stand when the value beside them is the same number in another spelling: "5e-1"
        // beside the bits of 0.5 changes nothing, while "0.6" replaces them. Two NaNs count as
        // agreeing although they never compare equal, so a NaN keeps its payload.
        decodeReal(bytes, out);
        // A value edited by hand wins over the bits left beside it.
        if (value && value->get<std::string>() != decimalOf(out) &&
            !(fromValue == out || (isNan80(fromValue) && isNan80(out)))) {
            notice(field, "value " + value->get<std::string>() + " differs from bits " + bits->get<std::string>() +
                              " (" + decimalOf(out) + "); took the value");
            out = fromValue;
        }
        return true;
    }

    // Reads the six reals in the order of BodyFields, whatever their order in the text, so with
    // several bad fields the first in that order is reported. withSlot only allows the name
    // "slot"; its value is read by the caller.
    bool bodyFields(const Json& j, const std::string& field, Body& b, bool withSlot) {
        if (!j.is_object()) return fail(field, "a body {\"mass\", \"radius\", \"x\", \"y\", \"vx\", \"vy\"} is needed");
        if (withSlot ? !onlyKnown(j, field, {"slot", "mass", "radius", "x", "y", "vx", "vy"})
                     : !onlyKnown(j, field, {"mass", "radius", "x", "y", "vx", "vy"}))
            return false;
        for (int k = 0; k < 6; ++k)
            if (!realField(j, field, BodyFields[k], b.*BodyMembers[k])) return false;
        return true;
    }

    // Takes a character or a byte, and the two differ: the text "1" is the character with code 49,
    // the number 1 is the byte 1. The range allowed for a text is the one systemJson writes as a
    // text.
    bool lockSuns(const Json& p, uint8_t& out) {
        const Json* v = member(p, "parameters", "lockSuns");
        if (!v) return false;
        if (v->is_number_integer()) return byteField(p, "parameters", "lockSuns", out);
        if (!v->is_string()) return fail("parameters.lockSuns", "\"Y\", \"N\" or a byte 0 to 255 is needed");
        std::string s = v->get<std::string>();
        if (s.size() != 1 || (unsigned char)s[0] < 0x20 || (unsigned char)s[0] > 0x7E)
            return fail("parameters.lockSuns", "\"" + s + "\" is not one character (write other bytes as a number)");
        out = uint8_t(s[0]);
        return true;
    }

    bool note(const Json& p, FixedText<50>& out) {
        const Json* text = member(p, "parameters", "note");
        if (!text) return false;
        if (!text->is_string()) return fail("parameters.note", "a text is needed");
        // The text in code page 437, as the note field holds it.
        std::string cp437, why;
        const std::string& s = text->get_ref<const std::string&>();
        if (!cp437Of(s, cp437, why)) return fail("parameters.note", why);
        // Counted after the conversion, in code page 437 bytes: fifty "é" take 100 bytes in UTF-8
        // and still fit.
        if (cp437.size() > 50) return fail("parameters.note", "longer than 50 characters");
        // Starting from a fresh note matters: noteTextIsExact compares against one filled the same
        // way when it decides that noteBytes can be left out.
        out = FixedText<50>{};
        out.assign(cp437);
        const Json* bytes = member(p, "parameters", "noteBytes", false);
        if (!bytes) return true;
        uint8_t raw[NoteBytes];
        if (!hexField(*bytes, "parameters.noteBytes", NoteBytes, raw, false)) return false;
        FixedText<50> stored;
        stored.length = raw[0];
        std::memcpy(stored.chars, raw + 1, 50);
        // A note edited by hand wins over the bytes left beside it.
        if (cp437TextToUtf8(stored.text()) != s) {
            notice("parameters.noteBytes", "does not hold the note \"" + s + "\"; took the note");
            return true;
        }
        // The stored bytes show the same text, so they are taken whole, with whatever lies beyond
        // the note's length.
        out = stored;
        return true;
    }

    bool system(const Json& j, SystemDesign& d) {
        if (!j.is_object()) return fail("(top)", "a JSON object is needed");
        if (!onlyKnown(j, "", {"format", "version", "lastBody", "planetCount", "parameters", "bodies", "otherSlots"}))
            return false;
        const Json* format = member(j, "", "format");
        if (!format) return false;
        if (!format->is_string() || format->get<std::string>() != FormatName)
            return fail("format", std::string("\"") + FormatName + "\" is needed");
        const Json* version = member(j, "", "version");
        if (!version) return false;
        if (!version->is_number_integer() || version->get<long long>() != FormatVersion)
            return fail("version", "this program reads version " + std::to_string(FormatVersion));
        // Resets the whole design, so a slot the text does not list holds its default and nothing
        // from the caller.
        d = SystemDesign{};
        if (!byteField(j, "", "lastBody", d.lastBody) || !byteField(j, "", "planetCount", d.planetCount)) return false;

        const Json* p = member(j, "", "parameters");
        if (!p) return false;
        if (!p->is_object()) return fail("parameters", "an object is needed");
        // videoModeName and drawFunctionName are allowed here but never read: they are there for
        // people, and changing one without its number has no effect.
        if (!onlyKnown(*p, "parameters",
                       {"g", "radiusRatio", "maxPlanetVelocity", "colorRate", "dt", "view", "videoMode", "videoModeName",
                        "drawFunction", "drawFunctionName", "lockSuns", "note", "noteBytes"}))
            return false;
        DrawParameters& q = d.params;
        if (!realField(*p, "parameters", "g", q.g) || !realField(*p, "parameters", "radiusRatio", q.radiusRatio) ||
            !realField(*p, "parameters", "maxPlanetVelocity", q.maxPlanetVelocity) ||
            !realField(*p, "parameters", "colorRate", q.colorRate) || !realField(*p, "parameters", "dt", q.dt))
            return false;
        const Json* view = member(*p, "parameters", "view");
        if (!view) return false;
        if (!view->is_object()) return fail("parameters.view", "an object {\"x1\", \"y1\", \"x2\", \"y2\"} is needed");
        if (!onlyKnown(*view, "parameters.view", {"x1", "y1", "x2", "y2"}) ||
            !realField(*view, "parameters.view", "x1", q.view.x1) ||
            !realField(*view, "parameters.view", "y1", q.view.y1) ||
            !realField(*view, "parameters.view", "x2", q.view.x2) ||
            !realField(*view, "parameters.view", "y2", q.view.y2))
            return false;
        if (!byteField(*p, "parameters", "videoMode", q.videoMode) ||
            !byteField(*p, "parameters", "drawFunction", q.drawFunction) || !lockSuns(*p, q.lockSuns) ||
            !note(*p, q.note))
            return false;

        const Json* bodies = member(j, "", "bodies");
        if (!bodies) return false;
        // lastBody is an index, so 3 asks for four bodies. It is a raw byte and may point past the
        // array; it is then kept as it is while the count stops at MaxBodies. systemJson computes
        // the same count, and the two must agree.
        int inUse = (d.lastBody < MaxBodies ? d.lastBody : MaxBodies - 1) + 1;
        if (!bodies->is_array()) return fail("bodies", "an array is needed");
        if (int(bodies->size()) != inUse)
            return fail("bodies", std::to_string(bodies->size()) + " bodies, but lastBody " + std::to_string(d.lastBody) +
                                      " asks for " + std::to_string(inUse));
        for (int i = 0; i < inUse; ++i)
            if (!bodyFields((*bodies)[size_t(i)], "bodies[" + std::to_string(i) + "]", d.bodies[i], false)) return false;
        const Json* others = member(j, "", "otherSlots", false);
        if (!others) return true;
        if (!others->is_array()) return fail("otherSlots", "an array is needed");
        bool taken[MaxBodies] = {};
        for (size_t k = 0; k < others->size(); ++k) {
            std::string field = "otherSlots[" + std::to_string(k) + "]";
            const Json& o = (*others)[k];
            if (!o.is_object()) return fail(field, "a body with its \"slot\" is needed");
            uint8_t slot;
            if (!byteField(o, field, "slot", slot)) return false;
            // Must come before the slot is used as an index, and the bound before taken[slot] is
            // looked up. Slots below inUse belong to "bodies"; accepting one here would overwrite
            // a body already read.
            if (slot < inUse || slot >= MaxBodies || taken[slot])
                return fail(field + ".slot", std::to_string(slot) + " is not a free slot from " + std::to_string(inUse) +
                                                 " to " + std::to_string(MaxBodies - 1) + " listed once");
            taken[slot] = true;
            if (!bodyFields(o, field, d.bodies[slot], true)) return false;
        }
        return true;
    }
};

}  // namespace

std::string systemJson(const SystemDesign& d, bool exact) {
    const DrawParameters& p = d.params;
    // An ordered object: members come out in the order they are added below, which the joining of
    // small objects relies on.
    Json j;
    j["format"] = FormatName;
    j["version"] = FormatVersion;
    j["lastBody"] = d.lastBody;
    j["planetCount"] = d.planetCount;
    Json q;
    q["g"] = realJson(p.g, exact);
    q["radiusRatio"] = realJson(p.radiusRatio, exact);
    q["maxPlanetVelocity"] = realJson(p.maxPlanetVelocity, exact);
    q["colorRate"] = realJson(p.colorRate, exact);
    q["dt"] = realJson(p.dt, exact);
    q["view"] = {{"x1", realJson(p.view.x1, exact)}, {"y1", realJson(p.view.y1, exact)},
                 {"x2", realJson(p.view.x2, exact)}, {"y2", realJson(p.view.y2, exact)}};
    q["videoMode"] = p.videoMode;
    q["videoModeName"] = resolutionName(p.videoMode) + (videoModeDepth(p.videoMode) == 256 ? "x256" : "x16");
    q["drawFunction"] = p.drawFunction;
    q["drawFunctionName"] = drawFunctionName(p.drawFunction);
    // A byte from 0x80 up is not valid UTF-8 by itself and the library would refuse to write it,
    // so what is not printable ASCII goes out as a number.
    if (p.lockSuns >= 0x20 && p.lockSuns <= 0x7E) q["lockSuns"] = std::string(1, char(p.lockSuns));
    else q["lockSuns"] = p.lockSuns;
    q["note"] = cp437TextToUtf8(p.note.text());
    // Without exact, the raw bytes are added only when the text alone would not bring the note
    // back, for instance when old characters remain beyond its length.
    if (exact || !noteTextIsExact(p.note)) {
        uint8_t note[NoteBytes];
        note[0] = p.note.length;
        std::memcpy(note + 1, p.note.chars, 50);
        q["noteBytes"] = hexOf(note, NoteBytes, false);
    }
    j["parameters"] = q;
    int inUse = (d.lastBody < MaxBodies ? d.lastBody : MaxBodies - 1) + 1;
    Json bodies = Json::array();
    for (int i = 0; i < inUse; ++i) bodies.push_back(bodyJson(d.bodies[i], exact));
    j["bodies"] = bodies;
    Json others = Json::array();
    for (int i = inUse; i < MaxBodies; ++i) {
        // Slots past the last body can still hold data; those are written with their number, and
        // one whose bytes are all zero is left out.
        if (allZeroBytes(d.bodies[i])) continue;
        Json o;
        // Added before the body's own members, because "slot" must be the first name for the entry
        // to be joined into one line.
        o["slot"] = i;
        Json body = bodyJson(d.bodies[i], exact);
        for (auto it = body.begin(); it != body.end(); ++it) o[it.key()] = *it;
        others.push_back(o);
    }
    if (!others.empty()) j["otherSlots"] = others;
    return withSmallObjectsOnOneLine(j.dump(2)) + "\n";
}

std::string systemsJson(const std::vector<SystemDesign>& designs) {
    // Each system's own text, indented one level further.
    std::string out = "[\n";
    for (size_t k = 0; k < designs.size(); ++k) {
        std::string one = systemJson(designs[k]);
        one.pop_back();  // its newline
        out += "  ";
        for (char c : one) {
            // Line breaks in the text are layout only, those in a note being escaped, so the added
            // spaces never get into a value. No designs at all give "[" and "]" on two lines,
            // which parseSystemsJson refuses as an empty list.
            out += c;
            if (c == '\n') out += "  ";
        }
        out += k + 1 < designs.size() ? ",\n" : "\n";
    }
    return out + "]\n";
}

bool parseSystemsJson(const std::string& text, std::vector<SystemDesign>& designs, std::string& error,
                      std::vector<std::string>* notices) {
    // The library reports a syntax error, and a number beyond a double, by an exception; it
    // stays inside this function. A name given twice in one object is refused: which of the two
    // counts would be a guess.
    struct OpenObject {
        std::string name;  // the field that holds it, "" at the top and in arrays
        std::unordered_set<std::string> names;
    };
    // One entry for each object still being read, so a name is compared only with those of its own
    // object: "mass" may occur in every body.
    std::vector<OpenObject> open;  // innermost last
    std::string lastName, repeated;
    auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
        using Event = Json::parse_event_t;
        // lastName is still the key this object stands under. Clearing it below, at the start of a
        // value or an array, keeps array elements from inheriting it: a repeated "x1" is reported
        // as "view.x1", a repeated "mass" in a body just as "mass".
        if (event == Event::object_start) open.push_back({lastName, {}});
        else if (event == Event::object_end && !open.empty()) open.pop_back();
        if (event == Event::object_start || event == Event::array_start || event == Event::value) lastName.clear();
        if (event == Event::key && !open.empty()) {
            lastName = parsed.get_ref<const std::string&>();
            if (!open.back().names.insert(lastName).second && repeated.empty())
                repeated = open.back().name.empty() ? lastName : open.back().name + "." + lastName;
        }
        // Returning false would make the parser discard the element.
        return true;
    };
    Json j;
    try {
        j = Json::parse(text, watch);
    } catch (const Json::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    // The finished tree no longer shows a repetition, as it holds one value for each name; only
    // the watcher saw it.
    if (!repeated.empty()) {
        error = "field " + repeated + ": given twice in one object";
        return false;
    }
    bool list = j.is_array();
    if (list && j.empty()) {
        error = "an empty list holds no system";
        return false;
    }
    // Filled apart from the caller's list, so designs stays as it was when a later system fails.
    std::vector<SystemDesign> read(list ? j.size() : 1);
    for (size_t k = 0; k < read.size(); ++k) {
        Reader reader;
        // Collected for each system, and passed on only once that system was read. Those of
        // earlier systems have already been handed over when a later one fails.
        std::vector<std::string> said;
        reader.notices = &said;
        if (!reader.system(list ? j[k] : j, read[k])) {
            error = (list ? "system " + std::to_string(k) + ": " : "") + reader.error;
            return false;
        }
        if (notices)
            for (const std::string& n : said) notices->push_back((list ? "system " + std::to_string(k) + ": " : "") + n);
    }
    designs = std::move(read);
    return true;
}

bool parseSystemJson(const std::string& text, SystemDesign& design, std::string& error,
                     std::vector<std::string>* notices) {
    std::vector<SystemDesign> designs;
    if (!parseSystemsJson(text, designs, error, notices)) return false;
    // A list of one is accepted like a bare object. An empty list has already failed above, so
    // this means two or more; design is left unchanged.
    if (designs.size() != 1) {
        error = "a list of " + std::to_string(designs.size()) + " systems, where one is needed";
        return false;
    }
    design = designs[0];
    return true;
}
