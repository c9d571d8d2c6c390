#pragma once

namespace tornix::enroll {

// Registers the catalogue tabs of time zones, groups, departments and short
// messages, the menu dialogs that read and write zones and groups and propagate
// access, and the enrollment frame's zone, group and department pickers and
// propagation dialogs.
void registraAccesoEnroll();

}  // namespace tornix::enroll
