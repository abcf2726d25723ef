/*
 * Merges the proposals of each resource's edited forms into one new content, then holds these
 * contents against each other where resources overlap in the image. The first pass lays proposals
 * bit by bit over the original bytes; forms that contradict each other leave a refusal instead of
 * an edit. The second pass has to wait for the first to finish, since what a changed shared byte
 * means depends on whether the other resource has an edit too. Refusals gather in one list, and a
 * single one empties the edits, so the result is a whole plan or reasons.
 */
#include "insert/edit_plan.h"

#include <algorithm>
#include <utility>

#include "base/failure_lines.h"
#include "base/number_text.h"
#include "render/formats.h"

namespace {

// Bytes a unit of change takes in a resource.
size_t unit_bytes(ResourceKind kind) {
    return kind == ResourceKind::Graphics || kind == ResourceKind::CompressedGraphics
               ? static_cast<size_t>(kTileBytes)
               : 2;
}

// Counts a unit once however many of its bytes differ, and a short last unit as one: 5 bytes of a
// map are 3 units. The new bytes must not be longer than the original, which is read at the same
// offsets.
int units_changed(const Resource& resource, const std::vector<uint8_t>& bytes) {
    const size_t unit = unit_bytes(resource.kind);
    int units = 0;
    for (size_t start = 0; start < bytes.size(); start += unit) {
        const size_t end = std::min(bytes.size(), start + unit);
        if (!std::equal(bytes.begin() + static_cast<long>(start),
                        bytes.begin() + static_cast<long>(end),
                        resource.original.begin() + static_cast<long>(start))) {
            ++units;
        }
    }
    return units;
}

std::string range_text(size_t first, size_t last);

// A copy whose bytes the image holds whole: a compressed set's extent is
// unknown, and a copy past the end of a short image gave nothing to compare.
bool holds_its_bytes(const Resource& resource) {
    return resource.kind != ResourceKind::CompressedGraphics && resource.image_bytes() != 0 &&
           resource.original.size() == resource.image_bytes();
}

// A copy's edit that changes bytes of a compressed set's stream: the set
// would decompress otherwise, so it is refused, naming the set.
void refuse_stream_changes(const std::vector<Resource>& resources, const ResourceEdit& edit,
                           std::vector<Refusal>& refusals) {
    const Resource& a = resources[edit.resource];
    // Past this check the original is as long as the image range, and so are the edit's bytes,
    // which began as a copy of it. That makes at - a_start a valid index into both.
    if (!holds_its_bytes(a)) return;
    const size_t a_start = static_cast<size_t>(a.job->offset);
    for (const Resource& set : resources) {
        if (set.kind != ResourceKind::CompressedGraphics || set.image_bytes() == 0) continue;
        const size_t s_start = static_cast<size_t>(set.job->offset);
        // The overlap of the two ranges: 0x40 bytes at 0x100 and 0x80 bytes at 0x120 share 0x120
        // up to, not including, 0x140. Ranges that don't meet give first >= end, and the loop does
        // not run.
        const size_t first = std::max(a_start, s_start);
        const size_t end = std::min(a_start + a.image_bytes(), s_start + set.image_bytes());
        size_t changed_first = 0, changed_last = 0;
        bool changed = false;
        for (size_t at = first; at < end; ++at) {
            if (edit.bytes[at - a_start] == a.original[at - a_start]) continue;
            if (!changed) changed_first = at;
            // The range named runs from the first changed byte to the last, so unchanged bytes may
            // lie inside it.
            changed_last = at;
            changed = true;
        }
        if (!changed) continue;
        refusals.push_back(
            {edit.forms.front(), "would also change " + in_quotes(resource_name(set)) +
                                     ": image bytes " + range_text(changed_first, changed_last) +
                                     " are part of its compressed stream too"});
    }
}

// The first byte two proposals set otherwise on a bit both carry, or -1.
long disagreement(const Proposal& a, const Proposal& b) {
    for (size_t i = 0; i < a.bytes.size() && i < b.bytes.size(); ++i) {
        // The XOR leaves the bits that differ, the masks those both forms carry. 0x81 against 0x01
        // differ in 0x80, which is no disagreement if one form carries only 0x0F.
        if (((a.bytes[i] ^ b.bytes[i]) & a.carried[i] & b.carried[i]) != 0) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// Where a graphics set's forms disagree: " on tile 17, pixel 2,5".
std::string disagreement_place(ResourceKind kind, const Proposal& a, const Proposal& b, size_t at) {
    if (kind != ResourceKind::Graphics && kind != ResourceKind::CompressedGraphics) return "";
    // Bytes after the last whole tile belong to no pixel, so no place is given for them.
    if (at >= a.bytes.size() / kTileBytes * kTileBytes) return "";
    const size_t in_tile = at % kTileBytes;
    // Each half of a tile holds two bytes per row. With 32-byte tiles, byte 570 is byte 26 of tile
    // 17: 26 % 16 / 2 is row 5. The highest bit is the leftmost pixel, so a differing bit 0x20
    // gives column 2.
    const int row = static_cast<int>(in_tile % (kTileBytes / 2) / 2);
    const uint8_t bits =
        static_cast<uint8_t>((a.bytes[at] ^ b.bytes[at]) & a.carried[at] & b.carried[at]);
    int column = 0;
    while (column < kTileSide - 1 && (bits & (0x80 >> column)) == 0) ++column;
    return " on tile " + std::to_string(at / kTileBytes) + ", pixel " + std::to_string(column) +
           "," + std::to_string(row);
}

std::string forms_text(const std::vector<std::string>& forms) {
    std::string text;
    for (const std::string& form : forms) text += (text.empty() ? "" : ", ") + in_quotes(form);
    return text;
}

std::string range_text(size_t first, size_t last) {
    return "0x" + hex_digits(first, 6) + (first == last ? "" : "-0x" + hex_digits(last, 6));
}

}  // namespace

const char* unit_name(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::Palette:
            return "colour";
        case ResourceKind::Graphics:
        case ResourceKind::CompressedGraphics:
            return "tile";
        case ResourceKind::TisMap:
            break;
    }
    // Stands outside the switch so that a map, and a value that matches no case, still gets a
    // name.
    return "map word";
}

EditPlan plan_edits(const std::vector<Resource>& resources, const FormsRead& forms) {
    EditPlan plan;
    plan.refusals = forms.refusals;
    // Per resource, the index of its edit in plan.edits, or -1 while it has none. It stays -1 for
    // a resource whose forms disagree.
    std::vector<long> edit_of(resources.size(), -1);
    for (size_t r = 0; r < resources.size(); ++r) {
        const std::vector<Proposal>& proposals = forms.proposals[r];
        if (proposals.empty()) continue;
        // Starting from the original keeps the image's value in each bit that no form carries.
        ResourceEdit edit{r, resources[r].original, {}, 0, 0, {}};
        std::vector<int> rounded;
        bool agreed = true;
        for (size_t p = 0; p < proposals.size(); ++p) {
            const Proposal& proposal = proposals[p];
            // Compared with each earlier proposal rather than with the merged bytes, so that the
            // refusal can name both forms. Three forms that all differ give three refusals.
            for (size_t q = 0; q < p; ++q) {
                const long at = disagreement(proposal, proposals[q]);
                if (at < 0) continue;
                plan.refusals.push_back(
                    {proposal.form, "edited differently from " + in_quotes(proposals[q].form) +
                                        disagreement_place(resources[r].kind, proposal,
                                                           proposals[q], static_cast<size_t>(at)) +
                                        ", another form of " +
                                        in_quotes(resource_name(resources[r]))});
                agreed = false;
            }
            for (size_t i = 0; i < edit.bytes.size(); ++i) {
                // Only carried bits are replaced: 0xF0 with a proposal of 0x35 that carries 0x0F
                // becomes 0xF5. Both vectors of the proposal must reach as far as the original.
                edit.bytes[i] = static_cast<uint8_t>((edit.bytes[i] & ~proposal.carried[i]) |
                                                     (proposal.bytes[i] & proposal.carried[i]));
            }
            edit.forms.push_back(proposal.form);
            // Forms of one tile set say the same of it: once is enough.
            for (const std::string& note : proposal.notes) {
                if (std::find(edit.notes.begin(), edit.notes.end(), note) == edit.notes.end()) {
                    edit.notes.push_back(note);
                }
            }
            rounded.insert(rounded.end(), proposal.rounded.begin(), proposal.rounded.end());
        }
        // Checked only after the last proposal, so every disagreement of the resource is reported
        // and not just the first.
        if (!agreed) continue;
        // A colour rounded in two forms counts once: 3, 5 and 3 sort to 3, 3, 5, which leaves 2.
        // std::unique drops only neighbours, hence the sort.
        std::sort(rounded.begin(), rounded.end());
        edit.rounded =
            static_cast<int>(std::unique(rounded.begin(), rounded.end()) - rounded.begin());
        edit.units = units_changed(resources[r], edit.bytes);
        edit_of[r] = static_cast<long>(plan.edits.size());
        plan.edits.push_back(std::move(edit));
    }

    // Resources that share bytes of the image: a change to one is a change
    // to the other. Two edits that clash are named once.
    std::vector<std::pair<size_t, size_t>> named;
    // This loop adds refusals but leaves plan.edits alone, so the references and the indexes in
    // edit_of stay valid throughout.
    for (const ResourceEdit& edit : plan.edits) {
        refuse_stream_changes(resources, edit, plan.refusals);
        const Resource& a = resources[edit.resource];
        const size_t a_start = static_cast<size_t>(a.job->offset);
        for (size_t b = 0; b < resources.size(); ++b) {
            const Resource& other = resources[b];
            // Compressed sets drop out here too; refuse_stream_changes has dealt with them.
            if (b == edit.resource || !holds_its_bytes(other) || !holds_its_bytes(a)) continue;
            const size_t b_start = static_cast<size_t>(other.job->offset);
            const size_t first = std::max(a_start, b_start);
            const size_t end = std::min(a_start + a.image_bytes(), b_start + other.image_bytes());
            size_t changed_first = 0, changed_last = 0;
            bool changed = false, clash = false;
            for (size_t at = first; at < end; ++at) {
                const uint8_t mine = edit.bytes[at - a_start];
                // A byte this edit leaves alone is not its concern. If the other resource's edit
                // changes it, that edit's own turn finds it.
                if (mine == a.original[at - a_start]) continue;
                const uint8_t theirs = edit_of[b] < 0 ? other.original[at - b_start]
                                                      : plan.edits[edit_of[b]].bytes[at - b_start];
                // Equal bytes mean the other resource was edited alike, or its original already
                // holds this value there.
                if (theirs == mine) continue;
                if (!changed) changed_first = at;
                changed_last = at;
                changed = true;
                // The same for every byte of the pair, as it depends only on whether the other
                // resource has an edit.
                clash = edit_of[b] >= 0;
            }
            if (!changed) continue;
            const std::string where = "image bytes " + range_text(changed_first, changed_last);
            // The smaller index goes first, so that resources 2 and 5 make the same pair in either
            // turn. Where both edits change a shared byte differently, each turn meets the clash
            // and the second is skipped.
            const std::pair<size_t, size_t> pair(std::min(edit.resource, b),
                                                 std::max(edit.resource, b));
            if (clash && std::find(named.begin(), named.end(), pair) != named.end()) continue;
            named.push_back(pair);
            if (clash) {
                plan.refusals.push_back(
                    {edit.forms.front(), "sets " + where + " otherwise than " +
                                             forms_text(plan.edits[edit_of[b]].forms) +
                                             ": the image keeps " + in_quotes(resource_name(a)) +
                                             " and " + in_quotes(resource_name(other)) +
                                             " there both"});
            } else {
                plan.refusals.push_back(
                    {edit.forms.front(), "would also change " + in_quotes(resource_name(other)) +
                                             ", which shares " + where + " with " +
                                             in_quotes(resource_name(a)) +
                                             "; edit it the same way"});
            }
        }
    }
    // Cleared only now, because the messages above still read the forms and bytes of other edits.
    if (!plan.refusals.empty()) plan.edits.clear();
    return plan;
}
