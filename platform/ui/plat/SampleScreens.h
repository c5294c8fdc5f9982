#pragma once
// Ready-made screens that exercise the UI layer end to end: the screen
// renderer tool draws them, the benchmarks time them and the tests check
// them. They use only the public API, as an application screen would.

#include "plat/TableView.h"
#include "plat/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace plat::samples {

/// A sign-in form under a navigation bar: a title label, a wrapped note, an
/// account field, a password field, a "Log in" button and a short table.
std::shared_ptr<ViewController> makeFormScreen();

/// A plain table of `sections` x `rows` rows with variable heights and section titles.
std::shared_ptr<ViewController> makeTableScreen(long sections, long rows);

/// Three tabs (a navigation stack, a table, a plain page) with a badge.
std::shared_ptr<ViewController> makeTabsScreen();

/// The names makeScreen understands.
std::vector<std::string> screenNames();
/// A screen by name ("form", "table", "tabs", "alert"); null for an unknown name.
/// "alert" is the form with an alert presented over it once the screen is shown.
std::shared_ptr<ViewController> makeScreen(const std::string& name);

/// The row height the sample table uses (variable, deterministic).
double sampleRowHeight(long section, long row);

}  // namespace plat::samples
