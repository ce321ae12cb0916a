/*
 * Checks how a failing operation becomes an error record, is offered to the installed handler, and
 * is then retried, failed softly or ended by a Break. guarded runs the operation and asks the
 * handler after a failure; recover catches a Break, or turns another exception into a record, at
 * the innermost point. Activation marks name the operations under way and go away with the stack.
 * The handler, the marks and the recovery depth are shared state that these calls reach without
 * being passed them.
 */
#include "platform/base/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "support/reset_all.h"

using namespace quillor;
using platform::Answer;
using platform::ErrorRecord;

namespace {

// The installed handler outlasts the test body, and many handlers here capture its locals by
// reference. The reset afterwards keeps such a handler from being called by a later test.
class ErrorTest : public ::testing::Test {
 protected:
  void SetUp() override { test::reset_all(); }
  void TearDown() override { test::reset_all(); }
};

ErrorRecord printer_error() {
  ErrorRecord e;
  e.generic_code = platform::generic::kPrinter;
  e.operation = "PRINT";
  e.can_retry = true;
  e.can_default = true;
  return e;
}

// An operation that fails `failures` times, then succeeds.
struct Flaky {
  int failures;
  int calls = 0;
  bool operator()(ErrorRecord& e) {
    // Counted before the comparison, so failures = 1 means that call 1 fails (1 > 1 is false) and
    // call 2 succeeds (2 > 1).
    ++calls;
    if (calls > failures) return true;
    e.os_code = 28;
    return false;
  }
};

// Lists the live marks innermost first with a trailing space, as in "GERE_NG(12) MAIN(3) "; no
// marks give an empty string.
std::string chain_text() {
  std::string out;
  for (const auto& op : platform::active_operations())
    out += std::string(op.name) + "(" + std::to_string(op.line) + ") ";
  return out;
}

TEST_F(ErrorTest, HandlerIsInstalledReadBackAndCalled) {
  std::vector<int> seen;
  auto previous = platform::set_error_handler([&](ErrorRecord& e) {
    seen.push_back(e.generic_code);
    return Answer::use_default();
  });
  // Even when no handler was installed before, the returned one can be called: it stands for the
  // built-in answer, which throws Break for a record that cannot default.
  ASSERT_TRUE(previous);
  ErrorRecord e = printer_error();
  EXPECT_EQ(platform::call_error_handler(e).kind, Answer::Kind::kDefault);
  EXPECT_EQ(seen, std::vector<int>{25});

  // Putting the previous one back restores the answer without a handler.
  platform::set_error_handler(previous);
  ErrorRecord hard;  // cannot default
  EXPECT_THROW(platform::call_error_handler(hard), platform::Break);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ErrorTest, RetrySucceedsOnTheSecondTry) {
  std::vector<int> tries;
  platform::set_error_handler([&](ErrorRecord& e) {
    tries.push_back(e.tries);
    EXPECT_EQ(e.os_code, 28) << "the attempt described its failure";
    return Answer::retry();
  });
  Flaky op{1};
  // std::ref lets guarded run op itself, so that op.calls can be read afterwards.
  const platform::Guarded result = platform::guarded(printer_error(), std::ref(op));
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(op.calls, 2);
  EXPECT_EQ(tries, std::vector<int>{1});
}

TEST_F(ErrorTest, AnswersOtherThanRetry) {
  struct Case {
    const char* what;
    Answer answer;
    bool can_retry, can_substitute;
    int calls;
    bool substituted;
  };
  // An answer counts only if the record allows it: a retry without can_retry or a substitute
  // without can_substitute falls back to the default, a soft failure after one call. The operation
  // would fail 100 times, so a count of 1 also proves that no retry took place.
  const Case cases[] = {
      {"default fails softly", Answer::use_default(), true, false, 1, false},
      {"retry of what cannot retry is the default", Answer::retry(), false, false, 1, false},
      {"substitute", Answer::substitute(0), true, true, 1, true},
      {"substitute refused", Answer::substitute(0), true, false, 1, false},
  };
  for (const Case& c : cases) {
    platform::set_error_handler([&](ErrorRecord&) { return c.answer; });
    ErrorRecord e = printer_error();
    e.can_retry = c.can_retry;
    e.can_substitute = c.can_substitute;
    Flaky op{100};
    const platform::Guarded result = platform::guarded(e, std::ref(op));
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_EQ(op.calls, c.calls) << c.what;
    EXPECT_EQ(result.substituted, c.substituted) << c.what;
  }
}

TEST_F(ErrorTest, TriesCountEveryFailure) {
  std::vector<int> tries;
  platform::set_error_handler([&](ErrorRecord& e) {
    tries.push_back(e.tries);
    // Retries after failures 1 to 3 and gives up on the fourth, so the count has to go up across
    // the retries of one guarded call.
    return e.tries < 4 ? Answer::retry() : Answer::use_default();
  });
  Flaky op{100};
  EXPECT_FALSE(platform::guarded(printer_error(), std::ref(op)).ok);
  EXPECT_EQ(tries, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ErrorTest, WithoutAHandlerWhatCanDefaultFailsSoftlyAndTheRestBreaks) {
  Flaky soft{100};
  EXPECT_FALSE(platform::guarded(printer_error(), std::ref(soft)).ok);
  EXPECT_EQ(soft.calls, 1) << "no retry without a handler that asks for one";

  ErrorRecord hard = printer_error();
  hard.can_default = false;
  Flaky op{100};
  // A record that cannot default has no soft way out, so guarded ends in a Break that carries it,
  // tries included, to the recovery point.
  const platform::Recovered r = platform::recover([&] { platform::guarded(hard, std::ref(op)); });
  ASSERT_TRUE(r.broke);
  ASSERT_TRUE(r.caught.error.has_value());
  EXPECT_EQ(r.caught.error->generic_code, 25);
  EXPECT_EQ(r.caught.error->tries, 1);
}

TEST_F(ErrorTest, BreakIsCaughtByTheInnermostOfTwoRecoveryPoints) {
  std::vector<std::string> trace;
  const platform::Recovered outer = platform::recover([&] {
    EXPECT_EQ(platform::recovery_depth(), 1);
    const platform::Recovered inner = platform::recover([&] {
      EXPECT_EQ(platform::recovery_depth(), 2);
      trace.push_back("inner");
      platform::raise_break(platform::Value("stop"));
      trace.push_back("never");
    });
    EXPECT_TRUE(inner.broke);
    EXPECT_EQ(inner.caught.value.text(), "stop");
    EXPECT_FALSE(inner.caught.error.has_value());
    trace.push_back("after inner");
  });
  EXPECT_FALSE(outer.broke) << "the outer point saw nothing";
  EXPECT_EQ(trace, (std::vector<std::string>{"inner", "after inner"}));
  EXPECT_EQ(platform::recovery_depth(), 0);

  // Outside the inner point, the next break goes to the outer one.
  const platform::Recovered second = platform::recover([] {
    // A point that ended normally must no longer count, or the break that follows would be taken
    // for its own.
    platform::recover([] {});
    platform::raise_break(ErrorRecord{});
  });
  EXPECT_TRUE(second.broke);
  EXPECT_TRUE(second.caught.error.has_value());
}

TEST_F(ErrorTest, GeneralCatchesDoNotSwallowABreak) {
  const platform::Recovered r = platform::recover([] {
    try {
      // Break must stand outside std::exception; otherwise the catch below would take it and the
      // recovery point would see a normal return.
      platform::raise_break();
    } catch (const std::exception&) {
      ADD_FAILURE() << "a break caught as an ordinary exception";
    }
  });
  EXPECT_TRUE(r.broke);
}

// The print run's handler puts itself in front of the previous one, gives
// up on a printer error by breaking, and passes everything else on.
TEST_F(ErrorTest, HandlerInFrontBreaksToTheRunAndPassesOthersOn) {
  int passed_on = 0;
  platform::set_error_handler([&](ErrorRecord&) {
    ++passed_on;
    return Answer::use_default();
  });
  // The old handler is taken out first, because the new one needs it in hand before it is
  // installed. The closure holds a reference to previous, which must therefore outlive its use.
  const platform::ErrorHandler previous = platform::set_error_handler(nullptr);
  platform::set_error_handler([&previous](ErrorRecord& e) {
    // raise_break leaves from inside the handler: the throw passes through guarded and ends at the
    // recovery point of the run, so neither an answer nor a retry follows.
    if (e.generic_code == platform::generic::kPrinter) platform::raise_break(e);
    return previous(e);
  });

  ErrorRecord other = printer_error();
  other.generic_code = platform::generic::kWrite;
  Flaky op{100};
  EXPECT_FALSE(platform::guarded(other, std::ref(op)).ok);
  EXPECT_EQ(passed_on, 1);

  const platform::Recovered run = platform::recover([&] {
    platform::Activation act("MAKE_PRINT");
    platform::guarded(printer_error(), std::ref(op));
  });
  platform::set_error_handler(previous);
  EXPECT_TRUE(run.broke);
  EXPECT_EQ(run.caught.error->generic_code, 25);
  EXPECT_EQ(chain_text(), "") << "the marks went with the unwinding";
}

TEST_F(ErrorTest, HandlerMayReplaceItselfWhileItRuns) {
  // Declared before the assignment so that the closure can refer to it. The handler puts the old
  // one back while it is running, so the call must keep the closure alive until its answer, a
  // retry, is returned; the second attempt then succeeds.
  platform::ErrorHandler previous;
  previous = platform::set_error_handler([&previous](ErrorRecord&) {
    platform::set_error_handler(previous);  // destroys the running closure's slot
    return Answer::retry();
  });
  Flaky op{1};
  EXPECT_TRUE(platform::guarded(printer_error(), std::ref(op)).ok);
  ErrorRecord hard;
  EXPECT_THROW(platform::call_error_handler(hard), platform::Break) << "the answer without a handler is back";
}

void visit(std::string& seen_inside) {
  platform::Activation act("GERE_NG");
  act.line(12);
  seen_inside = chain_text();
}

TEST(Activations, ChainIsReadInnermostFirst) {
  EXPECT_EQ(chain_text(), "");
  std::string inside;
  {
    platform::Activation main_op("MAIN");
    main_op.line(3);
    visit(inside);
    EXPECT_EQ(chain_text(), "MAIN(3) ");
    // line() changes the mark in place: the same operation now shows as MAIN(5). An operation that
    // has set no line shows 0.
    main_op.line(5);
    {
      platform::Activation act("CALENDRIER");
      EXPECT_EQ(chain_text(), "CALENDRIER(0) MAIN(5) ");
    }
  }
  EXPECT_EQ(inside, "GERE_NG(12) MAIN(3) ");
  EXPECT_EQ(chain_text(), "");
}

TEST(Activations, ABreakUnwindsTheMarksToTheRecoveryPoint) {
  platform::Activation main_op("MAIN");
  std::string at_handler;
  platform::recover([&] {
    platform::Activation visit_op("GERE_NG");
    platform::Activation read_op("LIT_TXT_EN");
    read_op.line(40);
    // Taken before the break, since unwinding removes both inner marks and leaves MAIN, which
    // stands outside the recovery point.
    at_handler = chain_text();
    platform::raise_break();
  });
  EXPECT_EQ(at_handler, "LIT_TXT_EN(40) GERE_NG(0) MAIN(0) ");
  EXPECT_EQ(chain_text(), "MAIN(0) ");
}

// Exceptions that would leave an operation reach the handler at the
// innermost recovery point as error records.
class ExceptionTest : public ErrorTest {
 protected:
  // Runs `thrower` inside MAIN > GERE_NG > LIT_TXT_EN (line 40) under two
  // recovery points; gives what the handler was handed.
  std::vector<ErrorRecord> records_of(const std::function<void()>& thrower) {
    std::vector<ErrorRecord> seen;
    platform::set_error_handler([&](ErrorRecord& e) {
      seen.push_back(e);
      chain_at_handler = chain_text();
      return Answer::use_default();
    });
    platform::Activation main_op("MAIN");
    outer = platform::recover([&] {
      platform::Activation visit_op("GERE_NG");
      inner = platform::recover([&] {
        platform::Activation read_op("LIT_TXT_EN");
        read_op.line(40);
        thrower();
      });
    });
    return seen;
  }
  platform::Recovered outer, inner;
  std::string chain_at_handler;
};

// Same form as chain_text, but built from the marks saved in the record, which outlive the
// operations themselves.
std::string chain_of(const ErrorRecord& e) {
  std::string out;
  for (const auto& op : e.chain) out += std::string(op.name) + "(" + std::to_string(op.line) + ") ";
  return out;
}

TEST_F(ExceptionTest, EachKindGetsItsGenericCodeAndItsText) {
  struct Case {
    std::function<void()> thrower;
    int generic;
    std::string subsystem;
    std::string description;
    int os_code;
  };
  // An empty description means that the text is not checked, as for the message of at(), which
  // depends on the library. A thrown int has no standard type to name, so its subsystem is empty;
  // ENOENT arrives as os_code 2.
  const Case cases[] = {
      {[] { throw std::bad_alloc(); }, platform::generic::kMemory, "std::bad_alloc", "std::bad_alloc", 0},
      {[] { throw std::out_of_range("index 7"); }, 2, "std::out_of_range", "index 7", 0},
      {[] { (void)std::string("abc").at(9); }, 2, "std::out_of_range", "", 0},
      {[] { throw std::invalid_argument("stoi"); }, platform::generic::kArgument, "std::invalid_argument", "stoi", 0},
      {[] { throw std::overflow_error("big"); }, 4, "std::overflow_error", "big", 0},
      {[] {
         std::function<void()> none;
         none();
       },
       12, "std::bad_function_call", "bad_function_call", 0},
      {[] { throw std::system_error(ENOENT, std::generic_category(), "open x"); }, platform::generic::kInternal,
       "std::system_error", "", 2},
      {[] { throw std::runtime_error("library fault"); }, platform::generic::kInternal, "std::runtime_error",
       "library fault", 0},
      {[] { throw 42; }, platform::generic::kInternal, "", "", 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::vector<ErrorRecord> seen = records_of(c.thrower);
    ASSERT_EQ(seen.size(), 1u) << i;
    const ErrorRecord& e = seen.front();
    EXPECT_EQ(e.generic_code, c.generic) << i;
    EXPECT_EQ(e.subsystem, c.subsystem) << i;
    if (!c.description.empty()) {
      EXPECT_NE(e.description.find(c.description), std::string::npos) << i << e.description;
    }
    EXPECT_EQ(e.os_code, c.os_code) << i;
    EXPECT_EQ(e.severity, 2) << i;
    EXPECT_FALSE(e.can_retry || e.can_default || e.can_substitute) << i;
    EXPECT_EQ(e.operation, "LIT_TXT_EN") << i;
    // The record keeps the chain as it stood at the throw, LIT_TXT_EN included. By the time the
    // handler runs the stack has unwound to the inner point, so that mark is missing from the live
    // chain.
    EXPECT_EQ(chain_of(e), "LIT_TXT_EN(40) GERE_NG(0) MAIN(0) ") << i;
    EXPECT_EQ(chain_at_handler, "GERE_NG(0) MAIN(0) ") << i << ": the handler runs at the recovery point";
    // The handler answers with the default, but the record does not allow it, so the point still
    // reports a break.
    EXPECT_TRUE(inner.broke) << i;
    ASSERT_TRUE(inner.caught.error.has_value()) << i;
    EXPECT_EQ(inner.caught.error->generic_code, c.generic) << i;
    EXPECT_FALSE(outer.broke) << i << ": only the innermost point saw it";
  }
  EXPECT_EQ(platform::recovery_depth(), 0);
}

TEST_F(ExceptionTest, AStopChosenInTheHandlerEndsAtThatSamePoint) {
  // The return type is written out because the body has no return statement and would otherwise
  // deduce void.
  platform::set_error_handler([](ErrorRecord& e) -> Answer {
    e.description = "stopped";
    platform::raise_break(e);
  });
  platform::Recovered in, out;
  // The handler runs on behalf of the inner point, so a break of its own must stop there and not
  // travel on to the outer one.
  out = platform::recover([&] { in = platform::recover([] { throw std::runtime_error("x"); }); });
  EXPECT_TRUE(in.broke);
  ASSERT_TRUE(in.caught.error.has_value());
  EXPECT_EQ(in.caught.error->description, "stopped");
  EXPECT_FALSE(out.broke);
}

TEST_F(ExceptionTest, TheProgramsEndAndTheHarnessStopsPassEveryPoint) {
  int handled = 0;
  platform::set_error_handler([&](ErrorRecord&) {
    ++handled;
    return Answer::use_default();
  });
  try {
    platform::recover([] { platform::recover([] { platform::end_program(1); }); });
    ADD_FAILURE() << "the end was caught";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.code, 1);
  }
  // As a plain runtime_error it would become a record at the inner point; the PassesRecovery base
  // is what lets it through.
  struct HarnessStop : std::runtime_error, platform::PassesRecovery {
    HarnessStop() : std::runtime_error("no keys left") {}
  };
  EXPECT_THROW(platform::recover([] { throw HarnessStop(); }), HarnessStop);
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(platform::recovery_depth(), 0);
}

TEST_F(ExceptionTest, AnExceptionDealtWithInsideAnOperationLeavesNoChainBehind) {
  std::vector<ErrorRecord> seen = records_of([] {
    try {
      platform::Activation parse("LIT_NUM");
      // Unwinds LIT_NUM and is caught on the spot, so any chain noted for it must be dropped: the
      // record of the later exception may not name LIT_NUM.
      throw std::invalid_argument("caught on the spot");
    } catch (const std::invalid_argument&) {
    }
    platform::Activation later("LIT_ENTREE");
    throw std::length_error("later");
  });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen.front().operation, "LIT_ENTREE");
  EXPECT_EQ(chain_of(seen.front()), "LIT_ENTREE(0) LIT_TXT_EN(40) GERE_NG(0) MAIN(0) ");
  EXPECT_EQ(seen.front().generic_code, 3);
}

}  // namespace
