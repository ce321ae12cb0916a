// Writes the delivered help table from its French source, run by the build:
//
//   make_help PAGES_DIR OUT_DIR [WORK_DIR]
//
// OUT_DIR gets a new HELP.DBF, HELP.DBT, HELPIND.NTX and HELPREF.NTX (the
// files installed with the program). WORK_DIR is the program's directory in
// the build tree: a help table already there is the developer's own, with
// his texts, so it is not replaced but brought up to date (standard texts
// by context key, new pages added, the texts of his own left alone); one
// that is not there is written as in OUT_DIR.
#include <cstdio>
#include <string>

#include "help/store/help_files.h"
#include "platform/base/cp437.h"
#include "platform/base/error.h"
#include "platform/base/file.h"

namespace {

using namespace quillor;
namespace store = help::store;

std::string with_slash(std::string dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; }

bool bring_up_to_date(const std::string& work, const std::vector<store::Page>& pages) {
  // A replacement a stopped build left pending is settled before the table
  // is looked for: its copy waiting to be put in place is the table.
  const table::Presence files = table::settle_table(store::help_table_files(work));
  if (!files.settled) return false;
  if (files.table && files.memo) return store::merge_pages(work, pages).has_value();
  if (files.table || files.memo) {
    std::fprintf(stderr, "make_help : %s : table d'aide incomplète, laissée telle quelle\n", work.c_str());
    return true;
  }
  return store::write_table(work, pages);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage : make_help DOSSIER_DES_PAGES DOSSIER_LIVRE [DOSSIER_DU_PROGRAMME]\n");
    return 2;
  }
  bool failed = false;
  platform::set_error_handler([&failed](platform::ErrorRecord& e) {
    std::fprintf(stderr, "make_help : %s : %s (%s)\n", e.file_name.c_str(), cp437::to_utf8(e.description).c_str(),
                 e.operation.c_str());
    failed = true;
    return platform::Answer::use_default();
  });
  const store::PagesRead read = store::read_page_folder(argv[1]);
  for (const std::string& error : read.errors) std::fprintf(stderr, "%s\n", cp437::to_utf8(error).c_str());
  if (!read.errors.empty()) return 1;
  const std::string out = with_slash(argv[2]);
  if (!store::write_table(out, read.pages) || failed) return 1;
  if (argc == 4 && (!bring_up_to_date(with_slash(argv[3]), read.pages) || failed)) return 1;
  return 0;
}
