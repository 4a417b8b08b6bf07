#pragma once
// The social API's fixed texts in one place: the platform compares the local user's ID with the
// default user ID, so the profile and the platform must read the same text.
namespace OrvixEngine::SocialPlatforms
{
inline constexpr const char kDefaultUserID[] = "0";
inline constexpr const char kPlaceholderUserName[] = "Uninitialized";
inline constexpr const char kDefaultAchievementID[] = "unknown";
inline constexpr const char kDefaultLeaderboardID[] = "unknown";
inline constexpr const char kDefaultFormattedValue[] = "0";
inline constexpr const char kNotAuthenticated[] = "Not authenticated.";
} // namespace OrvixEngine::SocialPlatforms
