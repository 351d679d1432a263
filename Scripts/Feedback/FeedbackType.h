/*
 * Names the two report kinds; a value other than Feedback prints as "Bug".
 */
#pragma once

namespace Orvanta::Feedback {

enum class FeedbackType { Bug = 0, Feedback = 1 };

inline const char* ToString(FeedbackType type) { return type == FeedbackType::Feedback ? "Feedback" : "Bug"; }

}  // namespace Orvanta::Feedback
