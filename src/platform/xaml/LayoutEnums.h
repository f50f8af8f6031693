/*
 * Named choices for alignment, text flow, scaling, scrolling and selection, each with an explicit
 * number.
 */
#pragma once

namespace platform::xaml {

// The enumerations of layout, text and list properties.
enum class HorizontalAlignment { Left = 0, Center = 1, Right = 2, Stretch = 3 };
enum class VerticalAlignment { Top = 0, Center = 1, Bottom = 2, Stretch = 3 };
enum class Orientation { Vertical = 0, Horizontal = 1 };
// Starts at 1, so a zero-initialized value matches none of the names.
enum class TextWrapping { NoWrap = 1, Wrap = 2, WrapWholeWords = 3 };
// Start equals Left and End equals Right, so a switch cannot list both names of a pair.
enum class TextAlignment { Center = 0, Left = 1, Start = 1, Right = 2, End = 2, Justify = 3 };
enum class TextTrimming { None = 0, CharacterEllipsis = 1, WordEllipsis = 2 };
enum class Stretch { None = 0, Fill = 1, Uniform = 2, UniformToFill = 3 };
enum class ScrollBarVisibility { Disabled = 0, Auto = 1, Hidden = 2, Visible = 3 };
enum class ScrollMode { Disabled = 0, Enabled = 1, Auto = 2 };
enum class ListViewSelectionMode { None = 0, Single = 1, Multiple = 2, Extended = 3 };

}  // namespace platform::xaml
