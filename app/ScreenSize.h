// The window's size, and how far popups and tooltips keep from its edges.
#pragma once

inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 600;
inline constexpr int kScreenEdgeMargin = 5;
