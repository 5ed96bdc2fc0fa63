// The puzzle-file byte stream.
#pragma once

namespace kovra {
}  // namespace kovra
