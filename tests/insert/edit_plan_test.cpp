// Edits gathered per resource on a hand-made catalogue: forms that agree
// merge, forms that disagree on a bit both carry are refused, and an edit of
// image bytes that another copy shares must be made to that one alike.
#include "insert/edit_plan.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// X and Y overlap in image bytes 0x104-0x107; Z is a compressed set read
// from X's offset, whose extent the image does not show.
const CatalogueItem kJobs[] = {
    {JobKind::Copy, FileKind::Palette, "A palette     ", "PAL Files/Levels/A.PAL", 3, 0x000},
    {JobKind::Copy, FileKind::Graphics, "X graphics    ", "GFX Files/Levels/X.GFX", 7, 0x100},
    {JobKind::Copy, FileKind::Graphics, "Y graphics    ", "GFX Files/Levels/Y.GFX", 7, 0x104},
    {JobKind::Decompress, FileKind::Graphics, "Z graphics    ", "GFX Files/Levels/Z.GFX", 8, 0x100},
    {JobKind::Copy, FileKind::Graphics, "G graphics    ", "GFX Files/Levels/G.GFX", 31, 0x300},
};
// These index both kJobs and the vector fixture() returns, so all three must keep one order; a
// case naming resource Y relies on it.
enum { A, X, Y, Z, G };

// X and Y hold the same values where they overlap: byte 4 + i of X is byte i of Y, so image byte
// 0x105 is X's byte 5 and Y's byte 1, both 0x05. A change to one array there must be made in the
// other, or the unedited fixture would contradict itself. Byte 1 of A is 0x80, so that a form
// leaving out bit 7 has a set bit to leave alone.
std::vector<Resource> fixture() {
    return {
        {&kJobs[A], ResourceKind::Palette, {0x00, 0x80, 0x00, 0x00}, "", {}, 0},
        {&kJobs[X],
         ResourceKind::Graphics,
         {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07},
         "",
         {},
         0},
        {&kJobs[Y],
         ResourceKind::Graphics,
         {0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B},
         "",
         {},
         0},
        {&kJobs[Z], ResourceKind::CompressedGraphics, {1, 2, 3, 4, 5, 6, 7, 8}, "", {}, 0},
        {&kJobs[G], ResourceKind::Graphics, std::vector<uint8_t>(32, 0), "", {}, 0},
    };
}

// One byte a form speaks for; bytes not listed keep the resource's own value.
struct Change {
    size_t at;
    uint8_t value;
    // Mask of the bits the form decides. With 0x7F, values 0xA2 and 0x22 agree, since they differ
    // in bit 7 alone; the form carrying 0xFF then settles that bit, and the merged byte is 0x22.
    uint8_t carried;
};

struct ProposalSpec {
    size_t resource;
    const char* form;
    bool raw;  // carries every bit of every byte
    std::vector<Change> changes;
    // Lists of several forms are joined without repeats: {1, 0} and {1} give a count of 2 in the
    // merged edit.
    std::vector<int> rounded;
};

// What one edit must be after its forms are merged; edits are compared by position, so their order
// counts too.
struct ExpectedEdit {
    size_t resource;
    std::vector<uint8_t> bytes;
    std::vector<std::string> forms;
    // Changed palette words or graphics tiles, not bytes: bytes 0 to 2 of A touch two words and
    // give 2, while bytes 0, 1 and 16 of G lie in one 32-byte tile and give 1.
    int units;
    int rounded;
};

// Each case fills either edits or refusals, never both, because a single refusal leaves the plan
// without edits.
struct PlanCase {
    const char* name;
    std::vector<ProposalSpec> proposals;
    std::vector<Refusal> read_refusals;  // from reading the forms
    std::vector<ExpectedEdit> edits;
    std::vector<std::pair<std::string, std::string>> refusals;
};

// The expected reasons are exact text, positions included. For y.png, bytes 0 and 2 differ and
// byte 1 repeats its original 0x05, yet the range runs from first to last difference, 0x104-0x106;
// byte 5 is image byte 0x109, outside X. On G, byte 2 with mask 0x20 is the third pixel from the
// left in the second row, hence "pixel 2,1".
const PlanCase kCases[] = {
    {"forms_disagreeing_on_a_carried_bit",
     {{A, "a.gpl", false, {{1, 0x22, 0x7F}}, {}}, {A, "a.pal", false, {{1, 0x23, 0x7F}}, {}}},
     {},
     {},
     {{"a.pal", "edited differently from \"a.gpl\", another form of \"A.PAL\""}}},
    {"forms_agreeing_on_shared_bits_merge",
     {{A, "a.gpl", false, {{0, 0x11, 0xFF}, {1, 0xA2, 0x7F}}, {1, 0}},
      {A, "PAL Files/Levels/A.PAL", true, {{0, 0x11, 0xFF}, {1, 0x22, 0xFF}, {2, 0x33, 0xFF}}, {}},
      {A, "a.act", false, {{0, 0x11, 0xFF}}, {1}}},
     {},
     {{A, {0x11, 0x22, 0x33, 0x00}, {"a.gpl", "PAL Files/Levels/A.PAL", "a.act"}, 2, 2}},
     {}},
    {"edit_outside_shared_bytes",
     {{X, "x.png", false, {{1, 0xEE, 0xFF}}, {}}},
     {},
     {{X, {0x00, 0xEE, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}, {"x.png"}, 1, 0}},
     {}},
    {"edit_of_shared_byte_alone",
     {{X, "GFX Files/Levels/X.GFX", true, {{5, 0xEE, 0xFF}}, {}}},
     {},
     {},
     {{"GFX Files/Levels/X.GFX",
       "would also change \"Y.GFX\", which shares image bytes 0x000105 with \"X.GFX\"; edit it "
       "the same way"}}},
    {"edit_of_shared_range_alone",
     {{Y,
       "y.png",
       false,
       {{0, 0xEE, 0xFF}, {1, 0x05, 0xFF}, {2, 0xEE, 0xFF}, {5, 0xEE, 0xFF}},
       {}}},
     {},
     {},
     {{"y.png",
       "would also change \"X.GFX\", which shares image bytes 0x000104-0x000106 with \"Y.GFX\"; "
       "edit it the same way"}}},
    {"shared_bytes_edited_alike",
     {{X, "x.png", false, {{5, 0xEE, 0xFF}, {6, 0xEF, 0xFF}}, {}},
      {Y, "y.png", false, {{1, 0xEE, 0xFF}, {2, 0xEF, 0xFF}, {7, 0x00, 0xFF}}, {}}},
     {},
     {{X, {0x00, 0x01, 0x02, 0x03, 0x04, 0xEE, 0xEF, 0x07}, {"x.png"}, 1, 0},
      {Y, {0x04, 0xEE, 0xEF, 0x07, 0x08, 0x09, 0x0A, 0x00}, {"y.png"}, 1, 0}},
     {}},
    {"shared_bytes_edited_otherwise_named_once",
     {{X, "x.png", false, {{4, 0xEE, 0xFF}, {6, 0xEE, 0xFF}}, {}},
      {Y, "y.png", false, {{0, 0xDD, 0xFF}, {2, 0xEE, 0xFF}}, {}}},
     {},
     {},
     {{"x.png",
       "sets image bytes 0x000104 otherwise than \"y.png\": the image keeps \"X.GFX\" and "
       "\"Y.GFX\" there both"}}},
    // A painted pixel is its four bits, one in each plane byte of its row:
    // forms that paint other pixels of one tile agree.
    {"forms_painting_other_pixels_of_a_tile_merge",
     {{G, "tile sheet.png", false, {{0, 0x80, 0x80}, {1, 0x80, 0x80}}, {}},
      {G, "level sheet.png", false, {{16, 0x01, 0x01}}, {}}},
     {},
     {{G,
       {0x80, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x01, 0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {"tile sheet.png", "level sheet.png"},
       1,
       0}},
     {}},
    {"forms_painting_one_pixel_otherwise_name_it",
     {{G, "tile sheet.png", false, {{2, 0x20, 0x20}}, {}},
      {G, "level sheet.png", false, {{2, 0x00, 0x20}, {3, 0x20, 0x20}}, {}}},
     {},
     {},
     {{"level sheet.png",
       "edited differently from \"tile sheet.png\" on tile 0, pixel 2,1, another form of "
       "\"G.GFX\""}}},
    {"a_refused_form_cancels_every_edit",
     {{X, "x.png", false, {{1, 0xEE, 0xFF}}, {}}},
     {{"bad.gpl", "line 2 is not a colour"}},
     {},
     {{"bad.gpl", "line 2 is not a colour"}}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in PlanCase's namespace; a
// failure then shows the case's name instead of raw bytes.
void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

class EditPlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(EditPlanTest, MergesOrRefuses) {
    const PlanCase& c = GetParam();
    const std::vector<Resource> resources = fixture();
    FormsRead forms;
    // One list per resource, empty where no form was given; the indexing below does not grow the
    // vector.
    forms.proposals.resize(resources.size());
    forms.refusals = c.read_refusals;
    for (const ProposalSpec& spec : c.proposals) {
        // Starts from the original bytes, so a raw form also claims its unedited bytes: in the
        // merge case it carries byte 3 of A as 0x00.
        Proposal p{
            spec.form,
            resources[spec.resource].original,
            std::vector<uint8_t>(resources[spec.resource].original.size(), spec.raw ? 0xFF : 0x00),
            spec.rounded,
            {}};
        for (const Change& change : spec.changes) {
            p.bytes[change.at] = change.value;
            p.carried[change.at] = change.carried;
        }
        // The order of the case is kept, and it decides which form is refused: a.pal, the second,
        // is named as differing from a.gpl, the first.
        forms.proposals[spec.resource].push_back(p);
    }

    const EditPlan plan = plan_edits(resources, forms);
    // Pairs compare with == and print readably on a mismatch.
    std::vector<std::pair<std::string, std::string>> refusals;
    for (const Refusal& r : plan.refusals) refusals.push_back({r.file, r.reason});
    EXPECT_EQ(refusals, c.refusals);
    // Stops here on a wrong count, since the loop indexes plan.edits by the size of c.edits.
    ASSERT_EQ(plan.edits.size(), c.edits.size());
    for (size_t i = 0; i < c.edits.size(); ++i) {
        EXPECT_EQ(plan.edits[i].resource, c.edits[i].resource);
        EXPECT_EQ(plan.edits[i].bytes, c.edits[i].bytes);
        EXPECT_EQ(plan.edits[i].forms, c.edits[i].forms);
        EXPECT_EQ(plan.edits[i].units, c.edits[i].units);
        EXPECT_EQ(plan.edits[i].rounded, c.edits[i].rounded);
    }
}

INSTANTIATE_TEST_SUITE_P(EditPlan, EditPlanTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PlanCase>& param_info) {
                             // GoogleTest needs these names unique and made of letters, digits and
                             // underscores.
                             return std::string(param_info.param.name);
                         });

// A copy that lies past the end of a short image has no bytes to compare
// with; an edit of the bytes it would share is judged by the others alone.
TEST(EditPlan, CopyPastTheImageEndHasNoBytesToShare) {
    // Declared before the resources, which keep a pointer to it. From 0x106 it would overlap X's
    // last two bytes and Y's bytes 2 to 5.
    const CatalogueItem past{
        JobKind::Copy, FileKind::Graphics, "W graphics    ", "GFX Files/Levels/W.GFX", 7, 0x106};
    std::vector<Resource> resources = fixture();
    resources.push_back(
        {&past, ResourceKind::Graphics, {}, "it lies past the end of the image", {}, 0});
    FormsRead forms;
    // Sized after W is added, so that W has its own, empty list.
    forms.proposals.resize(resources.size());
    // Byte 7 of X and byte 3 of Y are both image byte 0x107, and both become 0xEE, so the two
    // copies agree.
    forms.proposals[X].push_back(
        {"x.png", {0, 1, 2, 3, 4, 5, 6, 0xEE}, std::vector<uint8_t>(8, 0xFF), {}, {}});
    forms.proposals[Y].push_back(
        {"y.png", {4, 5, 6, 0xEE, 8, 9, 10, 11}, std::vector<uint8_t>(8, 0xFF), {}, {}});
    const EditPlan plan = plan_edits(resources, forms);
    // W would cover 0x107 as well, but with no bytes it must not cause a refusal.
    EXPECT_TRUE(plan.refusals.empty());
    EXPECT_EQ(plan.edits.size(), 2u);
}

}  // namespace

namespace {

// The notes of a resource's forms reach its edit, each said once: two forms
// of one tile set say the same of the level tiles that show it.
TEST(EditPlan, NotesOfAgreeingFormsAreSaidOnce) {
    const std::vector<Resource> resources = fixture();
    FormsRead forms;
    forms.proposals.resize(resources.size());
    // All zeros, like G's original, so each form differs from it only in the bit set below.
    std::vector<uint8_t> sheet(32, 0), tileset(32, 0), sheet_bits(32, 0), tileset_bits(32, 0);
    // Value and mask get the same bit; the two forms carry bits in different bytes, 0 and 2, and
    // so cannot disagree.
    sheet[0] = sheet_bits[0] = 0x80;
    tileset[2] = tileset_bits[2] = 0x01;
    forms.proposals[G].push_back(
        {"level sheet.png", sheet, sheet_bits, {}, {"2 level tiles will show it"}});
    forms.proposals[G].push_back({"tileset.png",
                                  tileset,
                                  tileset_bits,
                                  {},
                                  {"2 level tiles will show it", "#F80000 is colours 1 and 2"}});
    const EditPlan plan = plan_edits(resources, forms);
    ASSERT_EQ(plan.refusals.size(), 0u);
    ASSERT_EQ(plan.edits.size(), 1u);
    // Three notes go in and two come out, in the order first met.
    EXPECT_EQ(plan.edits[0].notes, (std::vector<std::string>{"2 level tiles will show it",
                                                             "#F80000 is colours 1 and 2"}));
    // The bits of both forms must end up in the one edit, not only their notes.
    EXPECT_EQ(plan.edits[0].bytes[0], 0x80);
    EXPECT_EQ(plan.edits[0].bytes[2], 0x01);
}

}  // namespace
