// The large guide the benchmarks build, for the figures that must not
// depend on the real guides being there.
#pragma once

#include <string>
#include <vector>

#include "support/guide_builder.h"

namespace quillor::bench {

// Text lines as guides hold them: codes, runs of blanks, a coded character.
inline std::string sample_line(int i) {
  std::string line = "^bMOV^b  " + std::to_string(i) + test::GuideBuilder::run(6) +
                     "destination, source ^C41 ^A1Fregistre^A07";
  line += std::string(static_cast<std::size_t>(i % 30), 'x');
  return line;
}

// 4 menus of 9 prompts, each prompt a list of 120 texts of 30 lines with
// three see-also links: about 6 MB.
inline void build_large(const std::string& path) {
  test::GuideBuilder g;
  g.title("Grand guide de mesure").credit_lines({"Quillor", "mesures"});
  std::vector<test::EntryRef> texts;
  for (int m = 1; m <= 4; ++m) {
    int menu = g.menu("Menu " + std::to_string(m));
    for (int p = 1; p <= 9; ++p) {
      auto list = g.short_entry();
      g.prompt(menu, "Liste " + std::to_string(p), list);
      for (int i = 0; i < 120; ++i) {
        std::vector<std::string> lines;
        for (int l = 0; l < 30; ++l) lines.push_back(sample_line(l + i));
        auto text = g.long_entry(std::move(lines));
        g.item(list, "Article " + std::to_string(i), text);
        texts.push_back(text);
      }
    }
  }
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t k = 1; k <= 3; ++k) g.see_also(texts[i], "Voir " + std::to_string(k), texts[(i + k * 37) % texts.size()]);
  g.write(path);
}

}  // namespace quillor::bench
