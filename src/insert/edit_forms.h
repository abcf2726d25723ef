// Every form of every resource that a run writes, read back from its folder
// and compared with what gfxrip writes for it from the image.
#pragma once

#include <string>
#include <vector>

#include "insert/proposals.h"
#include "insert/resources.h"

struct FormsRead {
    std::vector<std::vector<Proposal>> proposals;  // per resource, its edited forms
    std::vector<Refusal> refusals;                 // forms that cannot go back
    int forms = 0;                                 // forms found and read
};

// Reads the forms under folder. A form that is missing is no edit.
FormsRead read_edited_forms(const std::string& folder, const std::vector<Resource>& resources);
