// The edits gathered into one new content per resource, or the reasons they
// cannot be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "insert/edit_forms.h"
#include "insert/proposals.h"
#include "insert/resources.h"

struct ResourceEdit {
    size_t resource;                 // index into the resources
    std::vector<uint8_t> bytes;      // what it will hold
    std::vector<std::string> forms;  // the edited forms it came from
    int units = 0;                   // colours, tiles or map words changed
    int rounded = 0;                 // colours rounded to 15 bits
    std::vector<std::string> notes;  // what its forms say besides the count, for its line
};

struct EditPlan {
    std::vector<ResourceEdit> edits;
    std::vector<Refusal> refusals;
};

// What the unit of a resource's change is called: "colour", "tile" or
// "map word".
const char* unit_name(ResourceKind kind);

// One content per resource from its edited forms. Refused: two forms that
// disagree on a bit both carry, and an edit that changes bytes another
// resource shares with it in the image, unless that one was edited alike.
EditPlan plan_edits(const std::vector<Resource>& resources, const FormsRead& forms);
