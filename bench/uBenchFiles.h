// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Generated documents cached between benchmark runs, in the temporary folder.

#include "uDocGenerator.h"

#include <filesystem>
#include <fstream>
#include <string>

// The largest document the benchmarks use: about 1.8 GB of XML, 350 MB of file, made in a minute
// or two by the first benchmark that asks for it (never by a unit test).
constexpr std::size_t BenchMillion = 1000000;

// The data file of a document with Notices notes (made once, then reused).
inline std::string BenchDataFile(std::size_t Notices) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillery-bench";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / ("doc-" + std::to_string(Notices) + ".qvx");
  if (!std::filesystem::exists(file)) {
    TDocGeneratorOptions options;
    options.Notices = Notices;
    GenerateDataFile(options, file.string());
  }
  return file.string();
}

// A CherryTree document of Nodes nodes (made once, then reused).
inline std::string BenchCherryTreeFile(std::size_t Nodes, bool NodeLinks = false) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillery-bench";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file =
      folder / ("cherrytree-" + std::to_string(Nodes) + (NodeLinks ? "-links" : "") + ".ctd");
  if (!std::filesystem::exists(file))
    std::ofstream(file, std::ios::binary) << GenerateCherryTreeXml(Nodes, NodeLinks);
  return file.string();
}
