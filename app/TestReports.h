// What the saver tells the tests and the measurements, each only when its
// environment variable asks for it: KORVANE_REPORT_FIRST_FRAME, _SPEED, _STEPS.
#pragma once

class TKORVANE;

// Wraps the form's frame step with the reports asked for.
void ReportForTests(TKORVANE& form);
