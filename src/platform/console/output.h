// The console's output streams: the screen, the printer and an alternate
// text file, each switched on and off on its own. "New line" writes CR LF
// and then the text to every stream that is on; "append" writes the text
// on the current line. Positioned printer output moves down with line
// ends, across with blanks, and to a new page with a form feed.
#pragma once

#include <string>
#include <string_view>

namespace quillor::platform {

// Each switch returns the previous setting.
bool set_console(bool on);  // the screen, on at start
bool set_printer(bool on);  // the printer chosen with select_printer()
bool set_alternate(bool on);

// Creates the alternate file anew (a file or a link under its name is
// taken away, never written through), closing the one open before; ""
// only closes it. A file that cannot be created goes to the run-time error
// handler (generic code 20) and gives false; the file layer's last error
// then tells why.
bool set_alternate_file(const std::string& path);
void close_alternate();
const std::string& alternate_file();
// Whether the alternate file's name still leads to the file open under it
// (not renamed, deleted or replaced since).
bool alternate_still_there();

// The printer and the alternate file get their bytes in blocks of 64 KB,
// and the printer a whole page at each form feed; this sends what they
// hold back (closing the alternate file or releasing the printer does
// too). A failed write goes to the run-time error handler as it happens
// (generic code 24 for the file, 25 for the printer); when the handler
// lets it fail, output_failed() says so until clear_output_failure().
void flush_output();
bool output_failed();
void clear_output_failure();

void new_line(std::string_view text = {});
void append(std::string_view text);
// A form feed to the printer (whether or not the printer echo is on); the
// printer position goes back to the top of the page.
void form_feed();

// Positioned output, always to the printer: moves to (row, col) from the
// printer position, with a form feed first when the row is above it, line
// ends (CR LF, so that the blanks after them start at the left edge) down
// to the row and blanks across to the column, then writes the text. Rows
// and columns count from 0, as the printer position does.
void print_at(int row, int col, std::string_view text);
int printer_row();
int printer_col();
void set_printer_position(int row, int col);

// Screen and printer off, console on, alternate file closed, printer
// position at the top (for tests).
void reset_output();

}  // namespace quillor::platform
