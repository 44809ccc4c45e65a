// Command text made of what a user, a file or the file system gives: file
// and folder names, wave, window and symbolic path names, sheet names, typed
// text. Every command a plug-in builds (a dialog's Do It, To Cmd Line and To
// Clip, a display command after a load, a recreation macro) puts such text in
// through these routines, so that the host's parser reads back exactly the
// text given, and no quote, semicolon or line end in it can end a string, a
// name or the statement and add a command of its own.
#pragma once

#include <orvik/result.h>

#include <cstdint>
#include <string>
#include <string_view>

// The host's answer for a name that is no legal name.
constexpr int32_t kNotALegalName = 2011;

// The inside of a host string literal: backslash, double quote, tab, carriage
// return and line feed as the language's escapes \\ \" \t \r \n, every other
// byte as it is.
std::string HostStringText(std::string_view text);
// The text as a host string literal: HostStringText in double quotes.
std::string HostStringLiteral(std::string_view text);

// A standard name: an ASCII letter, then letters, digits and underscores, at
// most 31 characters. Command text writes it as it is.
bool IsStandardName(std::string_view name);
// A name a command can hold in single quotes (a liberal name): 1 to 31
// characters, none of them a quote (single or double), ':', ';' or a control
// character.
bool IsQuotableName(std::string_view name);

// An object name (wave, data folder, window, symbolic path) as command text
// names it: a standard name as it is, any other in single quotes as the host
// quotes it (QuoteNameIfNeeded). A name no command can hold, or one the host
// does not quote (hosts before 300 know no liberal names), answers
// kNotALegalName; the host's own failure is its code.
orvik::Result<std::string> CommandObjectName(std::string_view name);
