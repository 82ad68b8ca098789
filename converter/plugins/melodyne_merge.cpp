// The merge of a Melodyne document archive with the source and modification archives of the
// project's edited clips into the one archive of the project's ARA block: one schema, one id
// space, the document's lists replaced by the given sources and modifications, the edits'
// links into their sources resolved, and the persistent IDs the project chose.
#include <algorithm>
#include <map>
#include <utility>

#include "plugins/byte_append.h"
#include "plugins/melodyne_archive.h"

namespace {

using Key = std::pair<uint64_t, uint32_t>;  // (archive index, old element id)

// Lets a null pointer act as an archive without elements. A record with a null source therefore
// fails at the check for exactly one source instead of being dereferenced.
const MelodyneArchive& archive_or_empty(const MelodyneArchive* a) {
    static const MelodyneArchive empty;
    return a ? *a : empty;
}

// Checks nothing: the caller must already know that the four bytes at offset lie inside `bytes`.
void put_u32_at(std::string& bytes, uint64_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Names are compared as text because name indexes are local to an archive. Order counts, since a
// field's offset follows from the fields before it.
bool same_fields(const ArchiveType& a, const ArchiveType& b) {
    if (a.type_word != b.type_word || a.fields.size() != b.fields.size()) return false;
    for (size_t i = 0; i < a.fields.size(); ++i) {
        const ArchiveField& x = a.fields[i];
        const ArchiveField& y = b.fields[i];
        if (x.name != y.name || x.count != y.count || x.kind != y.kind ||
            x.item_size != y.item_size)
            return false;
    }
    return true;
}

// Working state of one merge. The steps depend on each other in this order: merge_schema for the
// archives, give_reachable for what is to be kept, redirections in id_map, rewrite, changes to the
// rewritten elements, and payload last. The archives are borrowed, and a position in that vector
// is the first half of a Key. An id handed out by give() equals its key's position in `assigned`;
// those taken from `counter` come after them.
struct Merge {
    std::vector<const MelodyneArchive*> archives;
    std::vector<std::string> names;
    std::map<std::string, uint32_t> name_index;
    std::vector<ArchiveType> types;
    std::map<std::string, uint32_t> type_index;
    std::map<Key, uint32_t> id_map;
    std::vector<Key> assigned;
    std::vector<ArchiveElement> elements;
    std::map<uint32_t, size_t> element_at;  // new id -> position in elements
    uint32_t counter = 0;
    std::string error;

    bool fail(std::string text) {
        error = std::move(text);
        return false;
    }

    // The size is read before the push, so it is the position the new name will get. A name
    // already known keeps its first index.
    void add_name(const std::string& name) {
        if (name_index.emplace(name, uint32_t(names.size())).second) names.push_back(name);
    }

    // A second call for the same key changes nothing, so walks that overlap do not number an
    // element twice.
    void give(uint64_t a, uint32_t id) {
        if (id_map.emplace(Key{a, id}, uint32_t(assigned.size())).second)
            assigned.push_back(Key{a, id});
    }

    void give_reachable(uint64_t a, uint32_t from) {
        for (uint32_t id : archive_or_empty(archives[a]).reachable_from(from)) give(a, id);
    }

    // The new id of (a, v); an id never given one gets the next free id, without element.
    uint32_t new_id_or_next(uint64_t a, uint32_t v) {
        // `counter` must already stand past the ids in `assigned`, which rewrite() sees to. A key
        // numbered here does not join `assigned`, so no element is written for it.
        auto it = id_map.find(Key{a, v});
        if (it != id_map.end()) return it->second;
        id_map.emplace(Key{a, v}, counter);
        return counter++;
    }

    ArchiveElement* new_element(uint64_t a, uint32_t old_id) {
        auto it = id_map.find(Key{a, old_id});
        if (it == id_map.end()) return nullptr;
        auto at = element_at.find(it->second);
        return at == element_at.end() ? nullptr : &elements[at->second];
    }

    // Types are matched by name. A type without fields is skipped if its name is already known,
    // and otherwise waits to be filled in by the first later one that has fields. Two types that
    // both have fields must agree exactly, because elements from both archives will share the one
    // merged layout.
    bool merge_schema(const MelodyneArchive& a) {
        for (const std::string& n : a.names) add_name(n);
        for (const ArchiveType& t : a.types) {
            for (const ArchiveField& f : t.fields) add_name(f.name);
            auto it = type_index.find(t.name);
            if (it == type_index.end()) {
                type_index.emplace(t.name, uint32_t(types.size()));
                types.push_back(t);
                continue;
            }
            ArchiveType& e = types[it->second];
            if (t.fields.empty()) continue;
            if (e.fields.empty()) {
                e.type_word = t.type_word;
                e.fields = t.fields;
            } else if (!same_fields(e, t)) {
                return fail("schema conflict: " + t.name);
            }
        }
        return true;
    }

    // Step 5: every reached element again, with new ids, merged type and merged name indexes.
    bool rewrite() {
        // The ids from 0 to assigned.size() - 1 are taken, so additional ones start here.
        // payload() uses the final value as the length of its type table.
        counter = uint32_t(assigned.size());
        for (const Key& key : assigned) {
            const MelodyneArchive& a = archive_or_empty(archives[key.first]);
            const ArchiveElement* old = a.element(key.second);
            const ArchiveType* t = old ? a.type_of(*old) : nullptr;
            // Without an element or a type there is nothing to copy. The new id stays reserved,
            // and payload() writes kNoElement for it.
            if (!t) continue;
            ArchiveElement e;
            e.field_part = old->field_part;
            e.variable_part = old->variable_part;
            // The offsets are all worked out before the first overwrite. This matters because the
            // test for an empty reference also looks at the word after the id.
            for (uint64_t off : reference_offsets(*t, e.field_part))
                put_u32_at(e.field_part, off,
                           new_id_or_next(key.first, read_u32le(e.field_part, off)));

            std::string& var = e.variable_part;
            if ((t->name == "GNList" || t->name == "GNString" || t->name == "GNData") &&
                var.size() >= 4) {
                uint64_t c = read_u32le(var, 0);
                // The c - 1 inline entries of 13 bytes start at offset 4, each with a name index
                // as its first word; with c = 3 they sit at 4 and 17. That index counts in the old
                // archive's names, so it is translated through the text to the merged index.
                for (uint64_t j = 0, off = 4; c >= 2 && j < c - 1; ++j, off += 13) {
                    if (off + 4 > var.size()) break;
                    uint32_t n = read_u32le(var, off);
                    if (n >= a.names.size()) return fail("a bad inline key");
                    put_u32_at(var, off, name_index[a.names[n]]);
                }
            }
            uint64_t a_offset = 0, n_offset = 0;
            uint32_t n = 0;
            if (t->name == "GNList" && locate_list_items(var, a_offset, n_offset, n) && n >= 1) {
                for (uint64_t i = 0; i < n; ++i) {
                    uint64_t off = n_offset + 4 + 4 * i;
                    uint32_t v = read_u32le(var, off);
                    // kNoElement items stay as they are, since numbering them would turn an empty
                    // slot into a reference.
                    if (v != kNoElement) put_u32_at(var, off, new_id_or_next(key.first, v));
                }
            }
            // No two elements end up with the same id, because run_merge redirects only keys that
            // have no element in their own archive.
            e.id = id_map[key];
            e.type = type_index[t->name];
            element_at[e.id] = elements.size();
            elements.push_back(std::move(e));
        }
        return true;
    }

    // Needs rewrite() to have run, as `counter` and `element_at` are filled there. Sizes are taken
    // from the parts as they are now, so changes to lists and strings must be finished before this
    // call.
    std::string payload() {
        std::string out;
        append_le32(out, uint32_t(names.size()));
        for (const std::string& n : names) {
            append_le32(out, uint32_t(n.size()));
            out += n;
        }
        append_le32(out, uint32_t(types.size()));
        for (const ArchiveType& t : types) {
            append_le32(out, uint32_t(t.name.size()));
            out += t.name;
            append_le32(out, t.type_word);
            append_le32(out, uint32_t(t.fields.size()));
            for (const ArchiveField& f : t.fields) {
                append_le32(out, name_index[f.name]);
                append_le32(out, f.count);
                out.push_back(static_cast<char>(f.kind));
                append_le32(out, f.item_size);
            }
        }
        std::vector<uint32_t> table(counter, kNoElement);
        for (const ArchiveElement& e : elements) table[e.id] = e.type;
        append_le32(out, counter);
        for (uint32_t v : table) append_le32(out, v);
        append_le32(out, uint32_t(element_at.size()));
        for (const auto& [id, at] : element_at) append_le32(out, id);
        // The map is ordered by new id, so this loop visits the elements in the same order as the
        // id list just written. parse_chunk_table relies on that when it pairs the n-th record
        // with the n-th id.
        for (const auto& [id, at] : element_at) {
            const ArchiveElement& e = elements[at];
            append_le32(out, uint32_t(4 + e.field_part.size() + e.variable_part.size()));
            append_le32(out, uint32_t(e.field_part.size()));
            out += e.field_part;
            out += e.variable_part;
        }
        return out;
    }
};

// One record's source and modifications: archive index and old element id of each.
struct RecordIds {
    uint64_t source_archive = 0;
    uint32_t source = 0;
    std::vector<std::pair<uint64_t, uint32_t>> modifications;
};

// Schema and ids are settled for all archives before rewrite() copies an element, because the copy
// needs the final name indexes, types and redirected ids. Lists and persistent IDs are then
// changed in the copies, and the input archives stay untouched. On false the reason is in m.error.
bool run_merge(Merge& m, const MelodyneArchive& document, const std::vector<WriteRecord>& records,
               std::string& out) {
    // `k` counts through this same order below. The document is 0; a first record with two
    // modifications has its source at 1 and the modifications at 2 and 3, so the next source is 4.
    m.archives.push_back(&document);
    for (const WriteRecord& r : records) {
        m.archives.push_back(r.source);
        for (const MelodyneArchive* mod : r.modifications) m.archives.push_back(mod);
    }
    for (const MelodyneArchive* a : m.archives)
        if (!m.merge_schema(archive_or_empty(a))) return false;

    // The document goes first, so its root, old id 0, is also new id 0, the id at which the
    // lookups here start.
    m.give_reachable(0, 0);

    std::vector<RecordIds> ids;
    uint64_t k = 1;
    for (const WriteRecord& r : records) {
        const MelodyneArchive& src = archive_or_empty(r.source);
        RecordIds rid;
        rid.source_archive = k;
        std::vector<uint32_t> sources = src.list_items(src.referenced_id(0, "audioSources"));
        if (sources.size() != 1) return m.fail("a source archive without exactly one source");
        rid.source = sources[0];
        ++k;
        m.give_reachable(rid.source_archive, rid.source);

        for (const MelodyneArchive* mod_ptr : r.modifications) {
            const MelodyneArchive& mod = archive_or_empty(mod_ptr);
            std::vector<uint32_t> mods = mod.list_items(mod.referenced_id(0, "audioModifications"));
            if (mods.size() != 1)
                return m.fail("a modification archive without exactly one modification");
            uint32_t o = mods[0];
            m.give_reachable(k, o);

            // These are still old ids of the source archive. A missing link on the way yields
            // kNoElement and finally an empty list, which is an error only if an edit below needs
            // an entry from it.
            uint32_t custom = src.referenced_id(rid.source, "customAudioSource");
            uint32_t effective = src.referenced_id(custom, "effectiveAudioSourceDescription");
            std::vector<uint32_t> elems =
                src.list_items(src.referenced_id(effective, "audioSourceElements"));
            for (uint32_t x : mod.reachable_from(o)) {
                const ArchiveElement* xe = mod.element(x);
                const ArchiveType* xt = xe ? mod.type_of(*xe) : nullptr;
                if (!xt || xt->name != "MUAudioComponent") continue;
                uint32_t ref = mod.referenced_id(x, "audioSourceComponent");
                // A component whose element is in the modification's own archive is kept. Only an
                // id without an element there is treated as a link into the source.
                if (ref == kNoElement || mod.element(ref)) continue;
                // The two numbers are positions in lists: 0 and 2 mean the third component of the
                // first source element. A missing field reads as -1 and is refused by the range
                // tests.
                int32_t e = mod.integer_field(x, "splitArchiveSourceElementIndex");
                int32_t c = mod.integer_field(x, "splitArchiveSourceComponentIndex");
                if (e < 0 || size_t(e) >= elems.size())
                    return m.fail("an edit links to a missing source element");
                std::vector<uint32_t> comps =
                    src.list_items(src.referenced_id(elems[e], "audioSourceComponents"));
                if (c < 0 || size_t(c) >= comps.size())
                    return m.fail("an edit links to a missing source component");
                auto target = m.id_map.find(Key{rid.source_archive, comps[c]});
                if (target == m.id_map.end()) return m.fail("an edit links outside its source");
                // Replaces the number that give_reachable handed to this id, so that rewrite()
                // puts the source component's new id in its place; it has no effect if done after
                // rewrite(). The replaced number remains in the type table as an id without an
                // element.
                m.id_map[Key{k, ref}] = target->second;
            }
            rid.modifications.push_back({k, o});
            ++k;
        }
        ids.push_back(std::move(rid));
    }

    if (!m.rewrite()) return false;

    // New lists and the persistent-ID texts they replace.
    std::vector<uint32_t> source_list, modification_list;
    std::map<std::string, std::string> persistent;
    // An element without a readable persistent ID is passed over without an error.
    auto map_persistent = [&](const MelodyneArchive& a, uint32_t id, const std::string& to) {
        const ArchiveElement* s = a.element(a.referenced_id(id, "persistentID"));
        std::string text;
        if (s && read_string_part(s->variable_part, text)) persistent[text] = to;
    };
    for (size_t i = 0; i < records.size(); ++i) {
        const WriteRecord& r = records[i];
        const RecordIds& rid = ids[i];
        source_list.push_back(m.id_map[Key{rid.source_archive, rid.source}]);
        map_persistent(archive_or_empty(r.source), rid.source, r.source_id);
        for (size_t j = 0; j < rid.modifications.size(); ++j) {
            const auto& [archive, o] = rid.modifications[j];
            modification_list.push_back(m.id_map[Key{archive, o}]);
            // modification_ids may be shorter than the list of modifications; no replacement is
            // recorded for the rest.
            if (j < r.modification_ids.size())
                map_persistent(archive_or_empty(r.modifications[j]), o, r.modification_ids[j]);
        }
    }

    // The document's own lists now name exactly the given sources and modifications. A list
    // reference to an element the document lacks is refused like a missing one: the merged
    // archive would have no list to carry them.
    uint32_t a = document.referenced_id(0, "audioSources");
    uint32_t b = document.referenced_id(0, "audioModifications");
    // These pointers lead into m.elements, so no element may be added while they are in use.
    ArchiveElement* list_a = a == kNoElement ? nullptr : m.new_element(0, a);
    ArchiveElement* list_b = b == kNoElement ? nullptr : m.new_element(0, b);
    if (!list_a || !list_b) return m.fail("the document archive has no source/modification lists");
    set_list_items(*list_a, source_list);
    set_list_items(*list_b, modification_list);

    auto string_type = m.type_index.find("GNString");
    if (string_type != m.type_index.end()) {
        // Each string is looked up once, by the text it was copied with. If "x" is to become "y"
        // and "y" to become "z", a string "x" ends as "y" and is not changed again.
        for (ArchiveElement& e : m.elements) {
            std::string text;
            if (e.type != string_type->second || !read_string_part(e.variable_part, text))
                continue;
            auto it = persistent.find(text);
            if (it != persistent.end()) e.variable_part = rebuild_string_part(e.variable_part, it->second);
        }
    }
    out = m.payload();
    return true;
}

}  // namespace

// The archives are only read during the call and no pointer to them is kept afterwards. `error` is
// written only on failure, so the empty result is what signals it.
std::string merge_melodyne_archives(std::string& out, const MelodyneArchive& document,
                                    const std::vector<WriteRecord>& records, std::string& error) {
    Merge m;
    out.clear();
    if (!run_merge(m, document, records, out)) {
        out.clear();
        error = m.error;
        return out;
    }
    return out;
}
