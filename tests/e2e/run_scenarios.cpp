// e2e_runs: runs gfxrip once per scenario and records what it printed and
// its exit status beside the folder it ran in. The tests of this folder read
// those records, so a suite costs one run per scenario, not one per test.
#include <cstring>
#include <vector>

#include "e2e/scenarios.h"

int main(int argc, char* argv[]) {
    // --unmount, as the fixture's cleanup: the small disks go once every
    // test that reads them has run.
    if (argc == 2 && std::strcmp(argv[1], "--unmount") == 0) {
        unmount_recorded_disks(GFXRIP_E2E_RUNS_DIR);
        return 0;
    }
    std::vector<Scenario> all = clean_and_image_scenarios();
    all.insert(all.end(), fault_scenarios().begin(), fault_scenarios().end());
    return run_and_record(GFXRIP_E2E_RUNS_DIR, all) == 0 ? 0 : 1;
}
