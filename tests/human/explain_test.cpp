// kovra-cli explain and analyze --level in process: the first line, the steps, the JSON, the
// inputs it reads and its exit statuses.
#include "support.h"

#include <gtest/gtest.h>

namespace kovra::clitest {
namespace {

TEST(Explain, TodoPlaceholder) {}

}  // namespace
}  // namespace kovra::clitest
