// Melodyne archives: the container, the payload reader and its refusals, the queries the merge
// asks, and the merge of a document with its sources and modifications.
#include "plugins/melodyne_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plugins/byte_append.h"
#include "plugins/zlib_stream.h"
#include "support/melodyne_archive_builder.h"

using namespace testsupport;

namespace {

// The header is 20 bytes: the magic, whose closing zero is kept by giving the length 8, and three
// words. `length` is passed apart from the stream so that a test can state a length that does not
// match.
std::string container_of(const std::string& stream, uint32_t length) {
    std::string c("GNBKVAi\0", 8);
    append_le32(c, 6);
    append_le32(c, 1);
    append_le32(c, length);
    return c + stream;
}

// The merged archive of the standard shapes, read back.
struct Merged {
    std::string payload, error;
    MelodyneArchive archive;
};

// Runs the merge and checks that the returned payload and `out` agree. An empty payload means
// failure, and then `archive` stays empty, so callers assert on the payload before they look into
// it. The checks are EXPECTs because a fatal assertion cannot stand in a function that returns a
// value.
Merged merge(const MelodyneArchive& document, const std::vector<WriteRecord>& records) {
    Merged m;
    std::string out;
    m.payload = merge_melodyne_archives(out, document, records, m.error);
    EXPECT_EQ(out, m.payload);
    if (!m.payload.empty()) {
        EXPECT_TRUE(parse_chunk_table(m.archive, m.payload));
    }
    return m;
}

// The element of `type` in `a`, by position among the elements of that type.
uint32_t nth_of_type(const MelodyneArchive& a, const std::string& type, size_t n = 0) {
    // `n` goes down just for elements of the wanted type, because the type test comes first in the
    // condition. The result is the element's id, not its position.
    for (const ArchiveElement& e : a.elements)
        if (a.types[e.type].name == type && n-- == 0) return e.id;
    return kNoElement;
}

std::string text_of(const MelodyneArchive& a, uint32_t id) {
    std::string t;
    const ArchiveElement* e = a.element(id);
    if (!e || !read_string_part(e->variable_part, t)) return "<none>";
    return t;
}

}  // namespace

// ---- Container ----------------------------------------------------------------------------

TEST(MelodyneContainer, UnwrapsThePayload) {
    ArchiveBuilder b = melodyne_source("pid");
    std::string out;
    ASSERT_TRUE(unwrap_gnbk_container(b.container(), out));
    EXPECT_EQ(out, b.payload());
    // Other words after the magic, and bytes after the stream, change nothing.
    ASSERT_TRUE(unwrap_gnbk_container(b.container(9, 0xFFFFFFFF) + "trailing", out));
    EXPECT_EQ(out, b.payload());
}

TEST(MelodyneContainer, Refusals) {
    std::string z;
    zlib_compress(z, "payload", 7);
    std::string good = container_of(z, uint32_t(z.size()));
    std::string bad_magic = good;
    bad_magic[7] = 'x';
    // The bad lengths are one byte too many and a value where a 32-bit sum would wrap: 0xFFFFFFF0
    // plus the 20 header bytes is 4, which would seem to fit. In the last two cases the stated
    // length is right, so the refusal has to come from unpacking the stream.
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"21 bytes", good.substr(0, 21)},
        {"magic not ending in zero", bad_magic},
        {"stream longer than the file", container_of(z, uint32_t(z.size() + 1))},
        {"stream length near 2^32", container_of(z, 0xFFFFFFF0u)},
        {"not a zlib stream", container_of("\x78\x9C\x07\x00", 4)},
        {"stream cut short", container_of(z.substr(0, 5), 5)},
    };
    for (auto& c : cases) {
        // Filled beforehand to show that a refusal leaves the caller's text alone.
        std::string out = "kept";
        EXPECT_FALSE(unwrap_gnbk_container(c.file, out)) << c.what;
        EXPECT_EQ(out, "kept") << c.what;
    }
}

// ---- Payload ------------------------------------------------------------------------------

TEST(MelodynePayload, ReadsNamesTypesAndElements) {
    MelodyneArchive a = melodyne_source("pid").parsed();
    EXPECT_EQ(a.names.size(), 15u);
    ASSERT_EQ(a.elements.size(), 14u);
    EXPECT_EQ(a.element_types.size(), 14u);
    // Elements are looked up by id, and their `type` is an index into `types`. The field part's 16
    // bytes hold the two declared fields, the second being one 8-byte reference.
    const ArchiveElement* e = a.element(2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(a.types[e->type].name, "AudioSource");
    EXPECT_EQ(a.types[e->type].type_word, 7u);
    ASSERT_EQ(a.types[e->type].fields.size(), 2u);
    EXPECT_EQ(a.types[e->type].fields[1].name, "customAudioSource");
    EXPECT_EQ(a.types[e->type].fields[1].kind, '^');
    EXPECT_EQ(a.types[e->type].fields[1].item_size, 8u);
    EXPECT_EQ(e->field_part.size(), 16u);
    EXPECT_EQ(text_of(a, 3), "pid");
}

TEST(MelodynePayload, EveryTruncationAndOneByteOverIsRefused) {
    std::string p = melodyne_source("pid").payload();
    // No shorter piece of the payload may pass as a complete one, so each count and length has to
    // be checked against the bytes that remain.
    for (size_t cut = 0; cut < p.size(); ++cut) {
        MelodyneArchive a;
        EXPECT_FALSE(parse_chunk_table(a, p.substr(0, cut))) << "cut at " << cut;
    }
    MelodyneArchive a;
    // The zero is added as a char. As the literal "\0" it would be an empty C string and add
    // nothing.
    EXPECT_FALSE(parse_chunk_table(a, p + '\0'));
}

TEST(MelodynePayload, Refusals) {
    // names 1 ("n"), types 1 ("T", word 0, one field naming name index 0), K 2: {0, none},
    // M 1: id 0, record S 8 X 4.
    auto payload = [](uint32_t field_name, uint32_t entry1, uint32_t id, uint32_t s, uint32_t x) {
        std::string p;
        append_le32(p, 1);
        append_le32(p, 1);
        p += "n";
        append_le32(p, 1);
        append_le32(p, 1);
        p += "T";
        append_le32(p, 0);
        append_le32(p, 1);
        append_le32(p, field_name);
        append_le32(p, 1);
        p += "i";
        append_le32(p, 4);
        append_le32(p, 2);
        append_le32(p, 0);
        append_le32(p, entry1);
        append_le32(p, 1);
        append_le32(p, id);
        append_le32(p, s);
        append_le32(p, x);
        // S counts the X word and what follows it, so S - 4 bytes come after X; with S 8 and X 4
        // the field part is the four bytes "ffff". The filler stops at 64 bytes, which keeps the
        // case with S 0xFFFFFFFF small and leaves its record running past the end.
        p += std::string(s >= 4 ? std::min<uint32_t>(s - 4, 64) : 0, 'f');
        return p;
    };
    MelodyneArchive ok;
    // The plain arguments must parse first. The cases built by the lambda then change one or two
    // of them, so a refusal can be put down to that change.
    ASSERT_TRUE(parse_chunk_table(ok, payload(0, kNoElement, 0, 8, 4)));
    EXPECT_EQ(ok.elements[0].field_part, "ffff");
    // Several cases aim at sums that wrap in 32 bits: X 0xFFFFFFFE plus 4 is 2, which would pass
    // as no larger than S. Id 1 is below K but its table entry is kNoElement, so it has no type,
    // while id 2 is already past the table. "abc" is added apart from the escapes because its
    // letters are hex digits.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"fewer than 4 bytes", "abc"},
        {"field name index past the names", payload(1, kNoElement, 0, 8, 4)},
        {"element id not below K", payload(0, kNoElement, 2, 8, 4)},
        {"element without a type", payload(0, kNoElement, 1, 8, 4)},
        {"table entry past the types", payload(0, 5, 1, 8, 4)},
        {"S smaller than X + 4", payload(0, kNoElement, 0, 7, 4)},
        {"X near 2^32", payload(0, kNoElement, 0, 8, 0xFFFFFFFEu)},
        {"S past the payload", payload(0, kNoElement, 0, 0xFFFFFFFFu, 4)},
        {"name length near 2^32", std::string("\1\0\0\0\xFF\xFF\xFF\xFF", 8) + "abc"},
        {"K near 2^32", std::string("\0\0\0\0\0\0\0\0\xFF\xFF\xFF\x7F", 12)},
    };
    for (auto& c : cases) {
        MelodyneArchive a;
        EXPECT_FALSE(parse_chunk_table(a, c.bytes)) << c.what;
    }
}

TEST(MelodynePayload, NoElementsAndRepeatedIds) {
    std::string empty;
    for (int i = 0; i < 4; ++i) append_le32(empty, 0);  // no names, types, table entries, ids
    MelodyneArchive a;
    EXPECT_TRUE(parse_chunk_table(a, empty));
    MelodyneArchive b;
    EXPECT_FALSE(parse_chunk_table(b, empty + "x"));

    ArchiveBuilder twice;
    twice.string(0, "first").string(0, "second");
    MelodyneArchive t = twice.parsed();
    // Both records stay in `elements`, so its size counts records and not different ids; the
    // lookup by id is what prefers the later one.
    EXPECT_EQ(t.elements.size(), 2u);
    EXPECT_EQ(text_of(t, 0), "second");  // the later record wins
}

// ---- Queries ------------------------------------------------------------------------------

TEST(MelodyneQueries, ReferencesAndIntegers) {
    // Element 0 has one field of each sort that the queries tell apart: a set reference, an empty
    // one, an integer and a field with two references.
    ArchiveBuilder b;
    b.element(0, "Node",
              {ref_field("next", 1), ref_field("none", kNoElement), int_field("number", -5),
               refs_field("many", {2, 3})});
    std::string odd;  // kNoElement followed by a nonzero word is a reference like any other
    append_le32(odd, kNoElement);
    append_le32(odd, 1);
    b.element(1, "Odd", {FieldValue{"link", '^', 1, odd}});
    // Twelve bytes hold `next` in bytes 0 to 7, but `none` would end at byte 16. That field and
    // the ones after it are therefore treated as absent.
    b.raw(2, "Node", std::string(12, '\0'), {});  // shorter than its fields
    MelodyneArchive a = b.parsed();

    EXPECT_EQ(a.referenced_id(0, "next"), 1u);
    EXPECT_EQ(a.referenced_id(0, "none"), kNoElement);
    EXPECT_EQ(a.referenced_id(0, "number"), kNoElement);  // not a reference field
    EXPECT_EQ(a.referenced_id(0, "missing"), kNoElement);
    EXPECT_EQ(a.referenced_id(9, "next"), kNoElement);
    // For a field with several references this query gives the first; `references_of` gives them
    // all, in field order and without the empty one.
    EXPECT_EQ(a.referenced_id(0, "many"), 2u);
    EXPECT_EQ(a.integer_field(0, "number"), -5);
    // An absent field or one of another kind gives -1, so a stored -1 cannot be told apart from no
    // integer at all.
    EXPECT_EQ(a.integer_field(0, "next"), -1);
    EXPECT_EQ(a.references_of(0), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(a.references_of(1), (std::vector<uint32_t>{kNoElement}));
    // Fields that do not fit the field part are absent; the first one still fits.
    EXPECT_EQ(a.referenced_id(2, "next"), 0u);
    EXPECT_EQ(a.referenced_id(2, "many"), kNoElement);
    EXPECT_EQ(a.integer_field(2, "number"), -1);
    EXPECT_EQ(a.references_of(2), (std::vector<uint32_t>{0}));
}

TEST(MelodyneQueries, ListsAndReachability) {
    ArchiveBuilder b;
    b.element(0, "Node", {ref_field("a", 1), ref_field("b", 4)});
    b.list(1, {2, kNoElement, 3});
    b.element(2, "Node", {ref_field("a", 0), ref_field("b", 9)});  // back to 0; 9 is not held
    b.list(3, {});
    b.element(4, "Plain", {}, list_part({7}));  // a list layout, but not a "GNList"
    MelodyneArchive a = b.parsed();

    EXPECT_EQ(a.list_items(1), (std::vector<uint32_t>{2, kNoElement, 3}));
    EXPECT_TRUE(a.list_items(3).empty());
    EXPECT_TRUE(a.list_items(0).empty());
    EXPECT_EQ(a.list_items(4), (std::vector<uint32_t>{7}));  // the type is not examined
    // `list_items` keeps the empty entry, so positions in the list stay true, while
    // `references_of` drops it. `references_of` also looks at the type: element 4 is no "GNList",
    // so its 7 is not followed.
    EXPECT_EQ(a.references_of(1), (std::vector<uint32_t>{2, 3}));
    EXPECT_TRUE(a.references_of(4).empty());
    // The walk goes deep before wide: 0, then 1 and its item 2, then 9 from there, then 3, and 4
    // at the end. Level by level it would be 0, 1, 4, 2, 3, 9. The link from 2 back to 0 does not
    // loop, and 9 is listed though no element has that id.
    EXPECT_EQ(a.reachable_from(0), (std::vector<uint32_t>{0, 1, 2, 9, 3, 4}));
    EXPECT_EQ(a.reachable_from(9), (std::vector<uint32_t>{9}));
}

TEST(MelodyneQueries, VariableParts) {
    std::string text;
    EXPECT_TRUE(read_string_part(string_part("hello"), text));
    EXPECT_EQ(text, "hello");
    std::string with_inline = list_part_with_inline({}, {0});  // c = 2
    // A string part must match its layout to the last byte: inline keys, one byte too many or a
    // part that is too short are all refused.
    EXPECT_FALSE(read_string_part(with_inline, text));
    EXPECT_FALSE(read_string_part(string_part("hello") + "x", text));
    EXPECT_FALSE(read_string_part(std::string(19, '\0'), text));

    // The result equals a part built from the new text directly, so the lengths stored in it have
    // to change along with the text.
    std::string rebuilt = rebuild_string_part(string_part("old"), "a longer text");
    EXPECT_EQ(rebuilt, string_part("a longer text"));

    ArchiveElement e;
    e.variable_part = list_part_with_inline({1, 2, 3}, {4, 5});
    uint64_t a_offset = 0, n_offset = 0;
    uint32_t n = 0;
    // The offsets lead past the inline keys, which makes a_offset 38 and n_offset 54 here.
    // Replacing the items must leave those keys as they were, both with fewer items and with none.
    ASSERT_TRUE(locate_list_items(e.variable_part, a_offset, n_offset, n));
    EXPECT_EQ(a_offset, 4u + 26u + 8u);
    EXPECT_EQ(n_offset, a_offset + 8 + 8);
    EXPECT_EQ(n, 3u);
    set_list_items(e, {9});
    EXPECT_EQ(e.variable_part, list_part_with_inline({9}, {4, 5}));
    set_list_items(e, {});
    EXPECT_EQ(e.variable_part, list_part_with_inline({}, {4, 5}));
    EXPECT_EQ(read_u32le(e.variable_part, a_offset), 4u);

    ArchiveElement not_a_list;
    not_a_list.variable_part = "short";
    // A part that is not laid out as a list is left as it is, without an error to the caller.
    set_list_items(not_a_list, {1});
    EXPECT_EQ(not_a_list.variable_part, "short");
    std::string overlong = list_part({1, 2});
    overlong.resize(overlong.size() - 1);  // the items run past the part
    EXPECT_FALSE(locate_list_items(overlong, a_offset, n_offset, n));
}

// ---- Merge --------------------------------------------------------------------------------

class MelodyneMerge : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so a test may change these archives freely. The
    // edit in `modification` links to source element 1, component 0.
    MelodyneArchive document = melodyne_document().parsed();
    MelodyneArchive source = melodyne_source("source-pid").parsed();
    MelodyneArchive modification = melodyne_modification("mod-pid", 1, 0).parsed();

    std::vector<WriteRecord> one_record() {
        WriteRecord r;
        // The record points at the fixture's archives and does not own them; they have to outlive
        // the merge. `modification_ids` goes with `modifications` by position, so a test that adds
        // to one must add to the other.
        r.source = &source;
        r.modifications = {&modification};
        r.source_id = "Vocal.wav";
        r.modification_ids = {"{ITEM-GUID}"};
        return {r};
    }
};

TEST_F(MelodyneMerge, DocumentWithOneSourceAndOneModification) {
    Merged m = merge(document, one_record());
    ASSERT_FALSE(m.payload.empty()) << m.error;
    const MelodyneArchive& a = m.archive;

    // The document's lists name exactly the given source and modification.
    std::vector<uint32_t> sources = a.list_items(a.referenced_id(0, "audioSources"));
    std::vector<uint32_t> mods = a.list_items(a.referenced_id(0, "audioModifications"));
    ASSERT_EQ(sources.size(), 1u);
    ASSERT_EQ(mods.size(), 1u);
    ASSERT_NE(a.element(sources[0]), nullptr);
    ASSERT_NE(a.element(mods[0]), nullptr);
    EXPECT_EQ(text_of(a, a.referenced_id(sources[0], "persistentID")), "Vocal.wav");
    EXPECT_EQ(text_of(a, a.referenced_id(mods[0], "persistentID")), "{ITEM-GUID}");

    // The edit's link into its source now names source element 1, component 0 (old id 12).
    uint32_t component = nth_of_type(a, "MUAudioComponent");
    uint32_t target = a.referenced_id(component, "audioSourceComponent");
    ASSERT_NE(a.element(target), nullptr);
    // The merge gives elements new ids, so an id cannot show which component was hit. In the
    // source built here each component's `channel` holds its old id, and that number survives the
    // merge.
    EXPECT_EQ(a.integer_field(target, "channel"), 12);
    // The id the edit held before is still given out, without an element.
    EXPECT_EQ(a.element_types.size(), a.elements.size() + 2);  // it and the document's id 50
    EXPECT_EQ(std::count(a.element_types.begin(), a.element_types.end(), kNoElement), 2);

    // The document's former source and modification stay, unnamed by the lists.
    EXPECT_NE(nth_of_type(a, "FormerEdit"), kNoElement);
    EXPECT_EQ(std::count(sources.begin(), sources.end(), nth_of_type(a, "AudioSource")), 0);
    // One is the document's former source, the other comes from the source archive. The merge
    // changes what the lists name and does not delete the elements they named before.
    EXPECT_EQ(std::count_if(a.elements.begin(), a.elements.end(),
                            [&](const ArchiveElement& e) {
                                return a.types[e.type].name == "AudioSource";
                            }),
              2);

    // Every string holding an old persistent ID got the new text; an odd one kept its bytes.
    uint32_t former = nth_of_type(a, "FormerEdit");
    // The three labels are a string that held the old source ID, a part that does not read as a
    // string, and a link to an id without an element. The first shows that the new text also
    // reaches the document's own strings. The last gets a new id and stays without an element.
    std::vector<uint32_t> labels = a.references_of(former);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(text_of(a, labels[0]), "Vocal.wav");
    EXPECT_EQ(a.element(labels[1])->variable_part, document.element(6)->variable_part);
    EXPECT_EQ(a.element(labels[2]), nullptr);  // the document's id 50 has no element
    EXPECT_EQ(a.element_types[labels[2]], kNoElement);
}

TEST_F(MelodyneMerge, OneSchemaAndOneIdSpace) {
    Merged m = merge(document, one_record());
    ASSERT_FALSE(m.payload.empty()) << m.error;
    const MelodyneArchive& a = m.archive;
    // Each type once; "AudioSource" with the source's fields and type word.
    for (const ArchiveType& t : a.types)
        EXPECT_EQ(std::count_if(a.types.begin(), a.types.end(),
                                [&](const ArchiveType& u) { return u.name == t.name; }),
                  1)
            << t.name;
    for (const std::string& n : a.names)
        EXPECT_EQ(std::count(a.names.begin(), a.names.end(), n), 1) << n;
    auto audio_source = std::find_if(a.types.begin(), a.types.end(),
                                     [](const ArchiveType& t) { return t.name == "AudioSource"; });
    ASSERT_NE(audio_source, a.types.end());
    // Both the document and the source have an "AudioSource" type. The merged one must have the
    // fields that the source's elements were written with, or their field parts could not be read.
    EXPECT_EQ(audio_source->type_word, 7u);
    EXPECT_EQ(audio_source->fields.size(), 2u);
    // The 7 elements of the document, the 12 reached from the source, 4 from the edit.
    EXPECT_EQ(a.elements.size(), 7u + 12u + 4u);
    EXPECT_TRUE(std::is_sorted(a.elements.begin(), a.elements.end(),
                               [](const ArchiveElement& x, const ArchiveElement& y) {
                                   return x.id < y.id;
                               }));
    // The whole ARA block path: compressed, wrapped, unwrapped and read back.
    std::string z;
    zlib_compress(z, m.payload.data(), m.payload.size());
    std::string back;
    ASSERT_TRUE(unwrap_gnbk_container(container_of(z, uint32_t(z.size())), back));
    EXPECT_EQ(back, m.payload);
}

TEST_F(MelodyneMerge, NoRecordsEmptiesTheDocumentLists) {
    Merged m = merge(document, {});
    ASSERT_FALSE(m.payload.empty()) << m.error;
    uint64_t a_offset = 0, n_offset = 0;
    // Starts at a value other than 0, so the 0 below has to come from the call.
    uint32_t n = 7;
    const ArchiveElement* sources = m.archive.element(m.archive.referenced_id(0, "audioSources"));
    ASSERT_NE(sources, nullptr);
    // An element that is no list would also give an empty `list_items`. Locating the items shows
    // that the emptied list still has its proper layout.
    ASSERT_TRUE(locate_list_items(sources->variable_part, a_offset, n_offset, n));
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(m.archive.list_items(m.archive.referenced_id(0, "audioModifications")).empty());
    EXPECT_EQ(m.archive.elements.size(), 7u);
}

TEST_F(MelodyneMerge, InlineKeysFollowTheMergedNames) {
    ArchiveBuilder b = melodyne_source("source-pid");
    // An inline key is an index into the names of its own archive. The merged archive has another
    // name table, so the index has to be translated; copied as it is, it could point at a
    // different name.
    b.raw(6, "GNList", {}, list_part_with_inline({7, 8}, {b.name("channel")}));
    MelodyneArchive src = b.parsed();
    auto records = one_record();
    records[0].source = &src;
    Merged m = merge(document, records);
    ASSERT_FALSE(m.payload.empty()) << m.error;
    const MelodyneArchive& a = m.archive;
    uint32_t description = nth_of_type(a, "SourceDescription");
    const ArchiveElement* list = a.element(a.referenced_id(description, "audioSourceElements"));
    ASSERT_NE(list, nullptr);
    // The first inline key is the word at offset 4 of the part. It is checked against the table's
    // size before it is used as an index.
    uint32_t name = read_u32le(list->variable_part, 4);
    ASSERT_LT(name, a.names.size());
    EXPECT_EQ(a.names[name], "channel");
}

TEST_F(MelodyneMerge, Failures) {
    auto with_sources = [](std::vector<uint32_t> items) {
        // Element 1 is the archive's own list of sources. An empty list fails, and so does {2, 2}:
        // entries are counted, not different ids.
        ArchiveBuilder b = melodyne_source("s");
        b.list(1, items);
        return b.parsed();
    };
    auto with_mods = [](std::vector<uint32_t> items) {
        ArchiveBuilder b = melodyne_modification("m", 0, 0);
        b.list(1, items);
        return b.parsed();
    };
    ArchiveBuilder conflicting = melodyne_modification("m", 0, 0);
    // The same type name with another kind for `channel` cannot be joined into one schema, and the
    // error names the type.
    conflicting.declare_type("SourceComponent", 0, {FieldValue{"channel", 'f', 1, "1234"}});
    ArchiveBuilder outside_src = melodyne_source("s");
    // The list for source element 1 now has two entries, the second of them empty. A link to
    // component 1 is then within the list but leads to no element, which is a different error from
    // an index past its end.
    outside_src.list(10, {12, kNoElement});
    ArchiveBuilder bad_key = melodyne_source("s");
    bad_key.raw(9, "GNList", {}, list_part_with_inline({11}, {999}));
    ArchiveBuilder no_lists;
    // This document has the field for its sources but none for its modifications; both are needed.
    no_lists.element(0, "ARADocument", {ref_field("audioSources", 1)});
    no_lists.list(1, {});
    ArchiveBuilder lists_missing;  // names a list element the document lacks
    lists_missing.element(0, "ARADocument",
                          {ref_field("audioSources", 1), ref_field("audioModifications", 2)});
    lists_missing.list(1, {});

    // Source elements are counted from 0 and there are two, so 2 and -1 are both out of range.
    // Element 0 has a single component, so component 1 fails there, and negative component numbers
    // fail as well. The archives live in the table because the record made in the loop just points
    // at them.
    struct Case {
        const char* expect;
        MelodyneArchive doc, src, mod;
    } cases[] = {
        {"a source archive without exactly one source", document, with_sources({}), modification},
        {"a source archive without exactly one source", document, with_sources({2, 2}),
         modification},
        {"a modification archive without exactly one modification", document, source,
         with_mods({2, 3})},
        {"an edit links to a missing source element", document, source,
         melodyne_modification("m", 2, 0).parsed()},  // the source has two elements
        {"an edit links to a missing source element", document, source,
         melodyne_modification("m", -1, 0).parsed()},
        {"an edit links to a missing source component", document, source,
         melodyne_modification("m", 0, 1).parsed()},
        {"an edit links to a missing source component", document, source,
         melodyne_modification("m", 1, -3).parsed()},
        {"an edit links outside its source", document, outside_src.parsed(),
         melodyne_modification("m", 1, 1).parsed()},
        {"schema conflict: SourceComponent", document, source, conflicting.parsed()},
        {"a bad inline key", document, bad_key.parsed(), modification},
        {"the document archive has no source/modification lists", no_lists.parsed(), source,
         modification},
        {"the document archive has no source/modification lists", lists_missing.parsed(), source,
         modification},
        {"the document archive has no source/modification lists", MelodyneArchive{}, source,
         modification},
    };
    for (auto& c : cases) {
        WriteRecord r{&c.src, {&c.mod}, "S", {"M"}};
        // Both texts hold something beforehand, to show that a failed merge empties `out` and
        // replaces the earlier error.
        std::string out = "stale", error = "earlier";
        std::string result = merge_melodyne_archives(out, c.doc, {r}, error);
        EXPECT_TRUE(result.empty()) << c.expect;
        EXPECT_TRUE(out.empty()) << c.expect;
        EXPECT_EQ(error, c.expect);
    }
}

TEST_F(MelodyneMerge, EditWhoseLinkItsArchiveHoldsIsLeftAsItIs) {
    // The positions 5, 5 do not exist in the source and would fail the merge if they were used.
    // The link is already held by element 3 of the edit's own archive, so they are not consulted.
    // That string is also the persistent ID, which is why the new text appears at the end of the
    // link.
    ArchiveBuilder b = melodyne_modification("mod-pid", 5, 5, 3);  // 3 is the mod's own string
    MelodyneArchive mod = b.parsed();
    auto records = one_record();
    records[0].modifications = {&mod};
    Merged m = merge(document, records);
    ASSERT_FALSE(m.payload.empty()) << m.error;
    uint32_t component = nth_of_type(m.archive, "MUAudioComponent");
    EXPECT_EQ(text_of(m.archive, m.archive.referenced_id(component, "audioSourceComponent")),
              "{ITEM-GUID}");
}

TEST_F(MelodyneMerge, TwoModificationsOfOneSource) {
    MelodyneArchive second = melodyne_modification("second-pid", 0, 0).parsed();
    auto records = one_record();
    records[0].modifications.push_back(&second);
    records[0].modification_ids.push_back("{SECOND}");
    Merged m = merge(document, records);
    ASSERT_FALSE(m.payload.empty()) << m.error;
    const MelodyneArchive& a = m.archive;
    std::vector<uint32_t> mods = a.list_items(a.referenced_id(0, "audioModifications"));
    ASSERT_EQ(mods.size(), 2u);
    EXPECT_EQ(text_of(a, a.referenced_id(mods[0], "persistentID")), "{ITEM-GUID}");
    EXPECT_EQ(text_of(a, a.referenced_id(mods[1], "persistentID")), "{SECOND}");
    uint32_t c0 = nth_of_type(a, "MUAudioComponent", 0);
    uint32_t c1 = nth_of_type(a, "MUAudioComponent", 1);
    // Both edits share one source, yet each link is settled by its own positions: element 1,
    // component 0 is old id 12, and element 0, component 0 is old id 11.
    EXPECT_EQ(a.integer_field(a.referenced_id(c0, "audioSourceComponent"), "channel"), 12);
    EXPECT_EQ(a.integer_field(a.referenced_id(c1, "audioSourceComponent"), "channel"), 11);
}
