#pragma once

#include <string>

// Standard directories of the application.
enum class MUPSearchPathDirectory { Documents, Library, Caches, Preferences };

// The directory's path (created when missing).
std::string mup_directory(MUPSearchPathDirectory directory);
std::string mup_documentsDirectory();
std::string mup_cachesDirectory();
std::string mup_tmpDirectory();
std::string mup_homeDirectory();

// Paths beside the Documents folder, named after the main bundle's
// "CFBundleExecutable" (computed only; nothing is read or tested):
//   <parent of Documents>/<exe>.app/_CodeSignature/CodeResources
//   <parent of Documents>/<exe>.app/<exe>
std::string mup_codeResourcesPath();
std::string mup_binaryPath();
