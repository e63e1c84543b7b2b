/*
 * Builds the global data hub and tools object, turns log text into Lines and loads the media
 * libraries, then frees both globals on destruction.
 */
#include "PreviewTestEnv.h"

#include "FFLibraries.h"
#include "TestEnv.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

TPreviewEnv::TPreviewEnv() {
  PfDataAdapter = new TPfDataAdapter(false);
  PFTools = new TPFTools();
  PfDataAdapter->OutputFolder = TestEnv::NewTempDir();
  // The sink captures this, so it stays valid only while this object lives; the destructor deletes
  // the hub before Lines goes.
  PfDataAdapter->SetLogSink([this](const QString &text, bool replace) {
    if (replace) Lines.clear();
    Lines << text;
  });
  QString error;
  FFLibraries::Load(PfDataAdapter->LibraryFolder(), error);
}

TPreviewEnv::~TPreviewEnv() {
  delete PfDataAdapter;
  PfDataAdapter = nullptr;
  delete PFTools;
  PFTools = nullptr;
}

std::unique_ptr<TMediaInfo> TPreviewEnv::Item(const QString &fixture) {
  auto item = std::make_unique<TMediaInfo>();
  item->FilePath = TestEnv::Fixture(fixture);
  item->ItemName = fixture;
  item->FileName = fixture;
  return item;
}
