// The layer's table of modules and of the export, import and resource
// tables generated code registers per image. Shared by the module_*.cpp
// files of the kernel; not a public header.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/module.h"

namespace platform::modules {

struct Module {
  HINSTANCE handle = 0;
  ImageId image = nullptr;
  void* library = nullptr;  // dlopen handle when LoadLibrary opened it
  std::string name;         // upper case, as the .def names it
  std::string hostPath;     // canonical
  int usage = 0;
  bool starting = false;    // imports being bound or LibMain running
  bool started = false;
  bool importsBound = false;
  std::vector<HINSTANCE> importedLibraries;
  // Bound import slots with what they held before, put back on release so
  // a call after the library is gone stops with a message, not a crash.
  std::vector<std::pair<ImportSlot*, ImportSlot>> boundSlots;
};

// Every access holds the table's lock; callers never keep a Module
// pointer across a call into module code (LibMain, WEP, LoadLibrary).
std::recursive_mutex& TableLock();

Module* FindModule(HINSTANCE handle);
Module* FindModuleByImage(ImageId image);
Module* FindModuleByName(const std::string& name);  // module or file name, any case
// Adds a module for the image; its name from the image's export table, else
// from the file name.
Module& AddModule(ImageId image, const std::string& hostPath);
void RemoveModule(HINSTANCE handle);

const ExportTable* ExportsOf(ImageId image);
std::vector<const ImportTable*> ImportsOf(ImageId image);
std::vector<const ImportTable*> AllImports();

// The main executable's image and the host file of any image.
ImageId MainImage();
std::string ImageFile(ImageId image);

// Looks a symbol up inside one image only (not in the libraries it uses).
void* SymbolInImage(const Module& module, const char* symbol);

// A message box when the window layer is there, else standard error.
void Report(const std::string& text, const std::string& caption);

std::string Upper(std::string text);

}  // namespace platform::modules
