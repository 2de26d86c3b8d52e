#include "code_table.h"

#include "codes.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

// Codes converted in one run.
constexpr std::size_t RUN = 1024;

// The form of a code as char_of_code tries it: its bytes as n bytes, the
// most significant first, with zeros before it where n is more than it needs.
struct S_FORM {
    unsigned code : 16;
    unsigned n : 3;      // 1 to 4
    unsigned unsure : 1; // a shorter form was FORM_UNSURE
};

// What a form's bytes give.
enum S_RESULT {
    FORM_CHAR,       // one character
    FORM_NONE,       // several characters, none, or bytes that are not characters
    FORM_INCOMPLETE, // alone, the start of a sequence: a longer form may convert
    FORM_UNSURE,     // in a run, stopped at its first sequence with nothing converted:
                     // incomplete alone, or not a character, which only the
                     // form alone tells apart
};

struct S_FOUND {
    S_RESULT result;
    unsigned char len; // for FORM_CHAR: its UTF-8, len bytes
    char utf8[4];
};

// One stretch of a run's output: the slots from first on, converted in one
// call, up to the slot whose form stopped it (or the run's end).
struct S_STRETCH {
    std::size_t first;
    std::size_t out_begin, out_end;
    std::size_t stopped; // the slot that stopped it, or SIZE_MAX
};

// The converter and what a run puts between two forms: the encoding's line
// feed and carriage return, which come back as '\n' and '\r', alternately,
// so that a form that swallows the bytes after it shows as one missing.
struct S_RUNNER {
    iconv_t cd;
    std::string seps[2];
    unsigned unit = 0;    // the separators' length; 0 where the encoding has none to use
    unsigned unit_mask;   // a unit's bits, and each separator's bytes as a number
    unsigned sep_values[2];
    std::string in, out;
    std::vector<S_STRETCH> stretches;
};

S_FORM form(unsigned code, unsigned n, bool unsure)
{
    S_FORM f;
    f.code = code;
    f.n = n;
    f.unsure = unsure;
    return f;
}

const char SEP_CHARS[2] = {'\n', '\r'};

// Writes the form's n bytes at to; returns their end.
char *put_form(const S_FORM &f, char *to)
{
    const char four[4] = {0, 0, static_cast<char>(f.code >> 8), static_cast<char>(f.code)};
    return std::copy(four + 4 - f.n, four + 4, to);
}

// The first separator's character in out[at..end), or end.
std::size_t next_separator(const std::string &out, std::size_t at, std::size_t end)
{
    while (at < end && out[at] != '\n' && out[at] != '\r')
        at++;
    return at;
}

// What n bytes of UTF-8 from iconv give: one character, or none. iconv
// writes what is not UTF-8 too (UCS-4LE's codes beyond U+10FFFF come out
// as F4 90 ...), which is no character, as char_of_code has it. At least 4
// bytes may be read from utf8.
S_FOUND found(const char *utf8, std::size_t n)
{
    S_FOUND f{FORM_NONE, 0, {}};
    if (n == 0 || n > 4 || utf8_length(std::string(utf8, n), 0) != n)
        return f;
    f.result = FORM_CHAR;
    f.len = static_cast<unsigned char>(n);
    std::memcpy(f.utf8, utf8, sizeof f.utf8);
    return f;
}

// The form converted alone, as char_of_code converts it.
S_FOUND convert_form(S_RUNNER *r, const S_FORM &f)
{
    char bytes[4];
    std::string utf8;
    bool incomplete;
    if (convert_alone(r->cd, bytes, put_form(f, bytes) - bytes, &utf8, &incomplete)) {
        utf8.resize(utf8.size() + 4);
        return found(utf8.data(), utf8.size() - 4);
    }
    return {incomplete ? FORM_INCOMPLETE : FORM_NONE, 0, {}};
}

// Whether a form is converted alone: where the slots of a run would not
// keep to the encoding's unit (a single byte in UCS-2), and where its bytes
// hold a separator's, whose character it would give.
bool goes_alone(const S_RUNNER &r, const S_FORM &f)
{
    if (r.unit == 0 || (r.unit > 1 && f.n % r.unit != 0))
        return true;
    for (unsigned shift = 0; shift + 8 * r.unit <= 8 * f.n; shift += 8) {
        unsigned bytes = f.code >> shift & r.unit_mask;
        if (bytes == r.sep_values[0] || bytes == r.sep_values[1])
            return true;
    }
    return false;
}

// Converts k forms of one length, each followed by a separator, with as
// few calls as the forms that stop the converter allow, into pieces. False
// where the output does not split back into one piece for each form: a
// form has swallowed its separator, or given one's character.
bool convert_run(S_RUNNER *r, const S_FORM *forms, std::size_t k, S_FOUND *pieces)
{
    std::size_t n = forms[0].n, slot = n + r->unit;
    r->in.resize(k * slot);
    char *p = &r->in[0];
    for (std::size_t i = 0; i < k; i++) {
        p = put_form(forms[i], p);
        for (char b : r->seps[i % 2])
            *p++ = b;
    }
    if (r->out.size() < 4 * r->in.size() + 64)
        r->out.resize(4 * r->in.size() + 64);

    std::vector<S_STRETCH> &stretches = r->stretches;
    stretches.clear();
    char *src = &r->in[0];
    std::size_t left = r->in.size(), done = 0, from = 0, begin = 0;
    for (;;) {
        char *dst = &r->out[done];
        std::size_t room = r->out.size() - done;
        bool all = iconv(r->cd, &src, &left, &dst, &room) != static_cast<std::size_t>(-1) &&
                   iconv(r->cd, nullptr, nullptr, &dst, &room) != static_cast<std::size_t>(-1);
        int why = errno;
        done = dst - r->out.data();
        if (all) {
            stretches.push_back({from, begin, done, SIZE_MAX});
            break;
        }
        if (why == E2BIG) {
            r->out.resize(2 * r->out.size());
            continue;
        }
        iconv(r->cd, nullptr, nullptr, nullptr, nullptr);
        std::size_t at = src - r->in.data(), stopped = at / slot;
        if ((why != EILSEQ && why != EINVAL) || at % slot >= n)
            return false; // a stop in a separator: a form ran into it
        stretches.push_back({from, begin, done, stopped});
        from = stopped + 1;
        begin = done;
        if (from == k)
            break;
        src = &r->in[from * slot];
        left = r->in.size() - from * slot;
    }

    // Each slot's piece, ended by its own separator, in turn.
    for (const S_STRETCH &s : stretches) {
        std::size_t at = s.out_begin, end = s.stopped == SIZE_MAX ? k : s.stopped;
        for (std::size_t i = s.first; i < end; i++) {
            std::size_t sep = next_separator(r->out, at, s.out_end);
            if (sep == s.out_end || r->out[sep] != SEP_CHARS[i % 2])
                return false;
            pieces[i] = found(r->out.data() + at, sep - at);
            at = sep + 1;
        }
        if (s.stopped == SIZE_MAX) {
            if (at != s.out_end)
                return false;
        } else {
            if (next_separator(r->out, at, s.out_end) != s.out_end)
                return false;
            pieces[s.stopped] = {at == s.out_end ? FORM_UNSURE : FORM_NONE, 0, {}};
        }
    }
    return true;
}

// Converts the k forms of one length into found, halving a run that does
// not split back, down to a form alone.
void convert_forms(S_RUNNER *r, const S_FORM *forms, std::size_t k, S_FOUND *found)
{
    if (k == 1) {
        found[0] = convert_form(r, forms[0]);
        return;
    }
    if (convert_run(r, forms, k, found))
        return;
    convert_forms(r, forms, k / 2, found);
    convert_forms(r, forms + k / 2, k - k / 2, found + k / 2);
}

// The separators of c's encoding: a line feed and a carriage return of
// one length, each converting back alone to itself.
void take_separators(S_CODEC *c, S_RUNNER *r)
{
    r->unit = 0;
    for (int i = 0; i < 2; i++) {
        std::string back;
        bool incomplete;
        if (!convert_alone(c->from_utf8, &SEP_CHARS[i], 1, &r->seps[i], &incomplete) || r->seps[i].empty() ||
            !convert_alone(c->to_utf8, r->seps[i].data(), r->seps[i].size(), &back, &incomplete) ||
            back != std::string(1, SEP_CHARS[i]))
            return;
    }
    if (r->seps[0].size() != r->seps[1].size() || r->seps[0].size() > 4)
        return;
    r->unit = static_cast<unsigned>(r->seps[0].size());
    r->unit_mask = r->unit == 4 ? 0xFFFFFFFF : (1u << 8 * r->unit) - 1;
    for (int i = 0; i < 2; i++) {
        r->sep_values[i] = 0;
        for (unsigned char b : r->seps[i])
            r->sep_values[i] = r->sep_values[i] << 8 | b;
    }
}

// A table being made: the forms waiting for a run of their length, and
// the longer forms of the codes still open.
struct S_MAKING {
    S_CODEC *c;
    S_CODE_TABLE *t;
    S_RUNNER r;
    std::vector<S_FORM> run, longer;
    std::vector<S_FOUND> found;
};

// Where a form's result takes the code: to its character, to none, or on to
// its next longer form.
void take_result(S_MAKING *m, const S_FORM &f, const S_FOUND &found)
{
    if (found.result == FORM_CHAR) {
        S_CODE_CHAR &ch = m->t->chars[f.code];
        std::memcpy(ch.utf8, found.utf8, sizeof ch.utf8);
        ch.len = found.len;
        // A shorter form stopped in its run: whether it was the start of a
        // sequence, as this form's character needs, only it alone tells.
        if (f.unsure) {
            std::string alone = char_of_code(m->c, f.code);
            std::copy(alone.begin(), alone.end(), ch.utf8);
            ch.len = static_cast<unsigned char>(alone.size());
        }
        ch.face = has_face(std::string_view(ch.utf8, ch.len));
    } else if ((found.result == FORM_INCOMPLETE || found.result == FORM_UNSURE) && f.n < 4) {
        m->longer.push_back(form(f.code, f.n + 1, f.unsure || found.result == FORM_UNSURE));
    }
}

// Converts the forms waiting for a run.
void convert_run_waiting(S_MAKING *m)
{
    if (m->run.empty())
        return;
    convert_forms(&m->r, m->run.data(), m->run.size(), m->found.data());
    for (std::size_t i = 0; i < m->run.size(); i++)
        take_result(m, m->run[i], m->found[i]);
    m->run.clear();
}

// A form converted alone, or waiting for a run of forms of its length.
void add_form(S_MAKING *m, const S_FORM &f)
{
    if (goes_alone(m->r, f)) {
        take_result(m, f, convert_form(&m->r, f));
        return;
    }
    if (!m->run.empty() && (m->run.size() == m->found.size() || m->run[0].n != f.n))
        convert_run_waiting(m);
    m->run.push_back(f);
}

} // namespace

void make_code_table(S_CODEC *c, const std::vector<bool> &wanted, S_CODE_TABLE *t)
{
    S_MAKING m;
    m.c = c;
    m.t = t;
    m.r.cd = c->to_utf8;
    take_separators(c, &m.r);
    // Room for the codes up to the highest asked for: memory is touched for
    // the table's pages, the runs' and the converter's buffers only.
    unsigned end = 0x10000;
    while (end > 0 && !wanted[end - 1])
        end--;
    t->chars.assign(end, S_CODE_CHAR{});
    m.run.reserve(std::min<std::size_t>(RUN, end));
    m.found.resize(std::min<std::size_t>(RUN, end));

    // Every code asked for in its shortest form, as char_of_code begins;
    // then those whose form may start a sequence, with a zero byte before
    // it, form by form, the shorter first.
    for (unsigned code = 0; code < end; code++)
        if (wanted[code])
            add_form(&m, form(code, code > 0xFF ? 2 : 1, false));
    convert_run_waiting(&m);
    std::vector<S_FORM> open;
    while (!m.longer.empty()) {
        open.swap(m.longer);
        m.longer.clear();
        for (const S_FORM &f : open)
            add_form(&m, f);
        convert_run_waiting(&m);
    }
}

void code_table_of_font(S_CODEC *c, const S_FONT_VIEW &f, S_CODE_TABLE *t)
{
    // Blocks may repeat codes: each is looked up once.
    const S_LAYOUT &l = f.layout;
    int64_t left = std::min<int64_t>(l.nglyphs, glyphs_in_file(l));
    std::vector<bool> held(0x10000, false);
    for (long i = 0; i < l.nblocks && left > 0; i++) {
        unsigned first = layout_block_start(f.image(), l, i), last = layout_block_end(f.image(), l, i);
        for (unsigned long code = first; code <= last && left > 0; code++, left--)
            held[code] = true;
    }
    make_code_table(c, held, t);
}
