#include "platform/base/error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/reset_all.h"

using namespace quillor;
using platform::Answer;
using platform::ErrorRecord;

namespace {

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
    ++calls;
    if (calls > failures) return true;
    e.os_code = 28;
    return false;
  }
};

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
  ASSERT_TRUE(previous);
  ErrorRecord e = printer_error();
  EXPECT_EQ(platform::call_error_handler(e).kind, Answer::Kind::kDefault);
  EXPECT_EQ(seen, std::vector<int>{25});

  // Putting the previous one back restores the start-up behaviour.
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
    return e.tries < 4 ? Answer::retry() : Answer::use_default();
  });
  Flaky op{100};
  EXPECT_FALSE(platform::guarded(printer_error(), std::ref(op)).ok);
  EXPECT_EQ(tries, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ErrorTest, StartupHandlerDefaultsWhatCanDefaultAndBreaksOtherwise) {
  Flaky soft{100};
  EXPECT_FALSE(platform::guarded(printer_error(), std::ref(soft)).ok);
  EXPECT_EQ(soft.calls, 1) << "no retry without a handler that asks for one";

  ErrorRecord hard = printer_error();
  hard.can_default = false;
  Flaky op{100};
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
    platform::recover([] {});
    platform::raise_break(ErrorRecord{});
  });
  EXPECT_TRUE(second.broke);
  EXPECT_TRUE(second.caught.error.has_value());
}

TEST_F(ErrorTest, GeneralCatchesDoNotSwallowABreak) {
  const platform::Recovered r = platform::recover([] {
    try {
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
  const platform::ErrorHandler previous = platform::set_error_handler(nullptr);
  platform::set_error_handler([&previous](ErrorRecord& e) {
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
  platform::ErrorHandler previous;
  previous = platform::set_error_handler([&previous](ErrorRecord&) {
    platform::set_error_handler(previous);  // destroys the running closure's slot
    return Answer::retry();
  });
  Flaky op{1};
  EXPECT_TRUE(platform::guarded(printer_error(), std::ref(op)).ok);
  ErrorRecord hard;
  EXPECT_THROW(platform::call_error_handler(hard), platform::Break) << "the start-up handler is back";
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
    at_handler = chain_text();
    platform::raise_break();
  });
  EXPECT_EQ(at_handler, "LIT_TXT_EN(40) GERE_NG(0) MAIN(0) ");
  EXPECT_EQ(chain_text(), "MAIN(0) ");
}

}  // namespace
