// src/log/adif.cpp — the log file's format, ADIF 3.1.6 text, as pure functions over text
#include "log/adif.h"

#include <cstdio>

namespace {

constexpr std::string_view AdifVersion = "3.1.6";
constexpr std::string_view ProgramId = "TIDEMARK";
constexpr int HertzDigits = 6;  // FREQ's decimals: MHz to the hertz

// Empty data writes nothing, so a field the QSO lacks is simply absent from the record. The length
// counts bytes of data alone: CALL with "K1AB" gives "<CALL:4>K1AB ", and the closing space lies
// outside the count.
void Field(std::string& out, std::string_view name, std::string_view data) {
    if (data.empty()) return;
    out += '<';
    out += name;
    out += ':';
    out += std::to_string(data.size());
    out += '>';
    out += data;
    out += ' ';
}

// Empty text is no number here; a caller that allows an empty part has to test for that itself.
bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

// A data specifier, <NAME> or <NAME:LENGTH> or <NAME:LENGTH:TYPE>, and the data behind it.
struct Tag {
    std::string_view Name;
    std::string_view Data;
};

enum class TagRead { Found, None, Broken };

// Where a tag is read: the text, the place in it, and the line that place is on.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    int TagLine() const { return tagLine_; }  // the line the last tag began on

    // The next tag from here; None at the end of the text, Broken (with the reason) for one that
    // cannot be read, the place then just past its '<'.
    TagRead Next(Tag& tag, std::string& reason) {
        // Whatever stands between the end of one tag's data and the next '<' is skipped unread,
        // which is how the separating spaces and line ends disappear.
        std::size_t open = text_.find('<', at_);
        if (open == std::string_view::npos) {
            MoveTo(text_.size());
            return TagRead::None;
        }
        MoveTo(open);
        // Kept before the data is passed, because line breaks inside the data move line_ on.
        tagLine_ = line_;
        std::size_t close = text_.find('>', open);
        if (close == std::string_view::npos) return Broken(reason, "a tag without its '>'");
        std::string_view inside = text_.substr(open + 1, close - open - 1);
        std::size_t colon = inside.find(':');
        tag.Name = inside.substr(0, colon);
        // The caller reuses one Tag, so a tag without a length must not keep the data of the one
        // before.
        tag.Data = {};
        if (tag.Name.empty()) return Broken(reason, "a tag without a name");
        if (colon == std::string_view::npos) {
            MoveTo(close + 1);
            return TagRead::Found;
        }
        std::string_view length = inside.substr(colon + 1);
        // A type indicator is cut off and ignored: "5:S" leaves "5".
        length = length.substr(0, length.find(':'));
        // Nine digits at most keep the value within what std::stoul can return, so it cannot
        // throw.
        if (!AllDigits(length) || length.size() > 9)
            return Broken(reason, "the length of " + std::string(tag.Name) + " is no number");
        std::size_t bytes = std::stoul(std::string(length));
        // Compared with what remains behind the '>', so no sum of place and length can overflow.
        if (bytes > text_.size() - close - 1)
            return Broken(reason, "the data of " + std::string(tag.Name) + " runs past the end");
        tag.Data = text_.substr(close + 1, bytes);
        // The place jumps over the data by its length, so a '<' inside the data never starts a
        // tag.
        MoveTo(close + 1 + bytes);
        return TagRead::Found;
    }

    // Past the next <EOR> (in either case), or to the end: where a broken record ends.
    void SkipRecord() {
        // The search goes byte by byte and ignores lengths, since after a broken tag there is no
        // length to rely on.
        for (std::size_t at = at_; at + 5 <= text_.size(); ++at) {
            if (text_[at] == '<' && SameName(text_.substr(at, 5), "<EOR>")) {
                MoveTo(at + 5);
                return;
            }
        }
        MoveTo(text_.size());
    }

private:
    TagRead Broken(std::string& reason, std::string why) {
        reason = std::move(why);
        // The place is still on the '<' of the broken tag. One step past it keeps the next search
        // from finding the same tag again, without which the header loop in ReadAdif would never
        // end.
        MoveTo(at_ + 1);
        return TagRead::Broken;
    }
    // Moves forward only: each newline passed is counted once, and a place before at_ would leave
    // the line number too high.
    void MoveTo(std::size_t place) {
        for (std::size_t i = at_; i < place; ++i)
            if (text_[i] == '\n') ++line_;
        at_ = place;
    }

    // A view, as are the names and data handed out in each Tag: the text must outlive them all.
    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
    int tagLine_ = 1;
};

// Takes one field into the QSO; false, with the reason, for data that is no value of the field.
bool TakeField(Qso& qso, const Tag& tag, std::string& reason) {
    std::string_view name = tag.Name, data = tag.Data;
    auto bad = [&](const char* what) {
        reason = std::string(name) + " is no " + what;
        return false;
    };
    if (SameName(name, "CALL")) {
        qso.Call = data;
    } else if (SameName(name, "QSO_DATE")) {
        if (data.size() != 8 || !AllDigits(data)) return bad("date");
        qso.QsoDate = data;
    } else if (SameName(name, "TIME_ON")) {
        if ((data.size() != 4 && data.size() != 6) || !AllDigits(data)) return bad("time");
        qso.TimeOn = data;
    } else if (SameName(name, "BAND")) {
        qso.Band = data;
    } else if (SameName(name, "FREQ")) {
        qso.Freq = ParseFrequency(data);
        if (!qso.Freq) return bad("frequency");
    } else if (SameName(name, "MODE")) {
        qso.Mode = data;
    } else if (SameName(name, "SUBMODE")) {
        qso.Submode = data;
    } else if (SameName(name, "RST_SENT")) {
        qso.RstSent = data;
    } else if (SameName(name, "RST_RCVD")) {
        qso.RstRcvd = data;
    } else if (SameName(name, "STX") || SameName(name, "SRX")) {
        // The number and string forms share one member, so if a record carries both, the later one
        // stands.
        if (!AllDigits(data)) return bad("number");
        (SameName(name, "STX") ? qso.Sent : qso.Received) = data;
    } else if (SameName(name, "STX_STRING")) {
        qso.Sent = data;
    } else if (SameName(name, "SRX_STRING")) {
        qso.Received = data;
    } else if (SameName(name, "STATION_CALLSIGN")) {
        qso.StationCallsign = data;
    } else if (SameName(name, "OPERATOR")) {
        qso.Operator = data;
    }
    // A name that matches none of the above also ends here: the field is dropped and the record
    // stays good.
    return true;
}

// The number fields take a number alone; any other exchange goes as a string.
std::string_view ExchangeField(std::string_view exchange, std::string_view number,
                               std::string_view string) {
    // "001" goes as a number and "59A" as a string; an empty exchange picks the string name, but
    // Field then writes nothing.
    return AllDigits(exchange) ? number : string;
}

}  // namespace

std::string AdifHeader(std::string_view version, std::string_view createdTimestamp) {
    // The header has to begin with something other than '<', as ReadAdif tells by the first
    // character whether there is one.
    std::string out = "TIDEMARK station log\r\n";
    Field(out, "ADIF_VER", AdifVersion);
    Field(out, "PROGRAMID", ProgramId);
    Field(out, "PROGRAMVERSION", version);
    Field(out, "CREATED_TIMESTAMP", createdTimestamp);
    out += "<EOH>\r\n";
    return out;
}

std::string AdifRecord(const Qso& qso) {
    std::string out;
    Field(out, "CALL", qso.Call);
    Field(out, "QSO_DATE", qso.QsoDate);
    Field(out, "TIME_ON", qso.TimeOn);
    Field(out, "BAND", qso.Band);
    if (qso.Freq) Field(out, "FREQ", FrequencyText(*qso.Freq));
    Field(out, "MODE", qso.Mode);
    Field(out, "SUBMODE", qso.Submode);
    Field(out, "RST_SENT", qso.RstSent);
    Field(out, "RST_RCVD", qso.RstRcvd);
    Field(out, ExchangeField(qso.Sent, "STX", "STX_STRING"), qso.Sent);
    Field(out, ExchangeField(qso.Received, "SRX", "SRX_STRING"), qso.Received);
    Field(out, "STATION_CALLSIGN", qso.StationCallsign);
    Field(out, "OPERATOR", qso.Operator);
    out += "<EOR>\r\n";
    return out;
}

AdifContents ReadAdif(std::string_view text) {
    AdifContents contents;
    Scanner scan(text);
    Tag tag;
    std::string reason;
    // A file that does not begin with '<' has a header, up to <EOH>.
    if (!text.empty() && text[0] != '<') {
        for (;;) {
            TagRead read = scan.Next(tag, reason);
            // Without an <EOH> the whole text counts as header: no QSOs and no bad records are
            // given. Broken tags in the header are passed over without a report.
            if (read == TagRead::None) return contents;
            if (read == TagRead::Found && SameName(tag.Name, "EOH")) break;
        }
    }
    Qso qso;
    bool begun = false;
    int firstLine = 0;
    for (;;) {
        TagRead read = scan.Next(tag, reason);
        if (read == TagRead::None) break;
        // Taken from the record's first tag, even a broken one, so that a report names the line
        // where the record begins and not the line of the faulty field.
        if (!begun) firstLine = scan.TagLine();
        begun = true;
        bool taken = read == TagRead::Found;
        if (taken && SameName(tag.Name, "EOR")) {
            if (qso.Call.empty())
                contents.Bad.push_back({firstLine, "a record without CALL"});
            else if (qso.QsoDate.empty() || qso.TimeOn.empty())
                contents.Bad.push_back({firstLine, "a record without QSO_DATE or TIME_ON"});
            else
                contents.Qsos.push_back(std::move(qso));
            // The old value may have been moved from, and a rejected record must not leak its
            // fields into the next one.
            qso = Qso{};
            begun = false;
            continue;
        }
        if (taken && TakeField(qso, tag, reason)) continue;
        // The reason comes from Next or from TakeField, whichever failed. The rest of the record
        // is skipped, so it is reported once and none of it is kept.
        contents.Bad.push_back({firstLine, reason});
        scan.SkipRecord();
        qso = Qso{};
        begun = false;
    }
    // Only a tag sets begun, so loose text or blank lines after the last <EOR> are no unfinished
    // record.
    if (begun) contents.Bad.push_back({firstLine, "a record without its <EOR> at the end"});
    return contents;
}

std::string FrequencyText(Hertz frequency) {
    char text[32];
    // Whole-number arithmetic, with the remainder padded to six digits: 7005000 gives 7 and 5000,
    // written "7.005000".
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(frequency / 1'000'000),
                  static_cast<long long>(frequency % 1'000'000));
    return text;
}

std::optional<Hertz> ParseFrequency(std::string_view megahertz) {
    std::size_t point = megahertz.find('.');
    std::string_view whole = megahertz.substr(0, point);
    std::string_view part = point == std::string_view::npos ? "" : megahertz.substr(point + 1);
    // One side of the point may be missing, so "14." and ".5" are read, but "." and empty text are
    // not.
    if (whole.empty() && part.empty()) return std::nullopt;
    if ((!whole.empty() && !AllDigits(whole)) || (!part.empty() && !AllDigits(part)))
        return std::nullopt;
    if (whole.size() > 6) return std::nullopt;  // past a terahertz: no amateur band
    Hertz hertz = whole.empty() ? 0 : std::stoll(std::string(whole)) * 1'000'000;
    Hertz scale = 100'000;
    // Each decimal adds its digit at a tenth of the scale before: "7.0305" gives 7000000 + 30000 +
    // 500 = 7030500. Decimals past the sixth must be digits but are cut off, not rounded.
    for (std::size_t i = 0; i < part.size() && i < HertzDigits; ++i, scale /= 10)
        hertz += (part[i] - '0') * scale;
    return hertz;
}
