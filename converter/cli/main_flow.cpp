/*
 * Runs the program from its arguments to its exit code. run_sesquin installs the output sink and
 * calls run_options, which prepares the process, parses the arguments and either answers help,
 * version or learn mode or goes on to convert. After a conversion come the closing progress lines,
 * the usage file and the optional second pass, in that order. Running out of memory anywhere below
 * ends up in run_sesquin's handler, which cleans up and refuses the session.
 */
#include "cli/main_flow.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/help_text.h"
#include "cli/learn_mode.h"
#include "cli/usage_envelope.h"
#include "util/version.h"
#include "model/run.h"
#include "platform/output_folder.h"
#include "platform/platform.h"
#include "plugins/catalog.h"
#include "util/text_util.h"

namespace {

// Restores the previous sink when main's frame ends (matters only to in-process callers).
struct SinkScope {
    // Borrowed, not owned: the initialiser saves it before the constructor body replaces
    // current_sink.
    PtxSink* previous;
    explicit SinkScope(PtxSink* sink) : previous(current_sink) { current_sink = sink; }
    ~SinkScope() { current_sink = previous; }
};

// Exits that should honour the pause setting go through here. Help, version and the self-test
// return directly and so do not pause.
int finish(int code) {
    if (pause_on_exit) pause_exit();
    return code;
}

// Only the final step depends on the exit code; the damage warnings, the problem and the summary
// are printed for a failed run too. Each line is flushed at once so that a program reading the
// stream gets it without delay.
void print_closing_lines(int code, StderrProgress& progress, const Run& run) {
    if (code == 0) progress.step(6, 6, "done");
    if (run.session_incomplete) {
        std::fprintf(stderr, "warning kind=incomplete THIS SESSION FILE LOOKS INCOMPLETE. Re-copy "
                             "the .ptx from the original and convert it again.\n");
        std::fflush(stderr);
    }
    if (run.session_damaged) {
        std::fprintf(stderr, "warning kind=damaged THIS SESSION FILE IS DAMAGED. Convert a backup "
                             "instead if you have one: the newest .ptx in the session's \"Session "
                             "File Backups\" folder, or a copy from another drive.\n");
        std::fflush(stderr);
    }
    if (!run.problem.kind.empty()) {
        std::fprintf(stderr, "problem kind=%s %s\n", run.problem.kind.c_str(),
                     run.problem.detail.c_str());
        std::fflush(stderr);
    }
    if (!run.summary_line.empty()) {
        std::fprintf(stderr, "%s\n", run.summary_line.c_str());
        std::fflush(stderr);
    }
}

}  // namespace

namespace {

int run_options(int argc, char** argv, ConvertFunction convert) {
    // Past the file-size limit a write fails and is cleaned up after, rather than ending the
    // program halfway through a file.
    keep_running_past_file_size_limit();
    // A reader of the progress stream that goes away makes the next write to it fail, and
    // the run goes on to finish its files.
    keep_running_past_closed_pipe();

    if (!plugin_catalog_built()) init_plugin_catalog();

    std::vector<std::string> args;
    // Starts at 1 to leave out the program's own name, and turns a null argument into an empty
    // string, since a std::string cannot be built from null.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    CommandLine cl = parse_command_line(args, pause_on_exit);
    // Has to be set before the switch, because finish reads this global.
    pause_on_exit = cl.pause_on_exit;
    ConvertOptions& options = cl.options;
    if (cl.dump_corpus_given) options.dump_corpus_dir = cl.dump_corpus_dir;
    options.program_path = argc > 0 && argv[0] ? argv[0] : "";

    switch (cl.action) {
    case CommandAction::Help:
        say("%s", kHelpText);
        return 0;
    case CommandAction::Version:
        std::printf("sesquin %s (build %s)\n", kSesquinVersion,
                    std::to_string(kSesquinBuild).c_str());
        std::fflush(stdout);
        return 0;
    case CommandAction::Unknown:
        say("\n  Unknown option: %s\n\n  Nothing was converted. Run  sesquin --help  for the "
            "options\n  this version understands.\n",
            cl.unknown_word.c_str());
        return finish(2);
    case CommandAction::Learn:
        return finish(run_learn_mode(cl.learn_chain, cl.learn_sign, options.program_path));
    case CommandAction::Convert:
        break;
    }
    // Only a conversion gets here, so the other actions do not print these notes.
    for (const std::string& note : cl.value_notes) say("%s", note.c_str());

    // Set first, as the default audio folder and the missing-file test below both depend on it.
    options.session_path = join_session_words(cl.positional);
    if (!options.audio_dir_given && !options.session_path.empty())
        options.audio_dir = path_folder(options.session_path) + "/Audio Files";
    if (options.session_path.empty()) {
        say("sesquin: drag a .ptx file onto this program.\n");
        return finish(1);
    }

    if (environment_has("PTX_API_SELFTEST")) return run_self_test(options, convert);

    StderrProgress progress;
    Run finished;
    int code = convert(options, nullptr, cl.progress ? &progress : nullptr, &finished);
    if (cl.progress) print_closing_lines(code, progress, finished);

    // Written for failed runs as well, with the code inside. A failure to write it is reported but
    // does not change the exit code.
    if (!options.usage_json_path.empty() && !options.check_only && !options.list_only) {
        std::string failure;
        if (!write_usage_file(options.usage_json_path, code, finished.usage_body, &failure))
            say("  could not write the usage summary file %s (%s)\n",
                options.usage_json_path.c_str(), failure.c_str());
    }

    // A second pass makes sense only after a successful first one. Without -o the run ends with 1
    // even though the first project was written.
    if (cl.convert_twice && code == 0) {
        if (options.output_path.empty()) {
            say("  --convert-twice needs -o: both passes would write the same file.\n");
            code = 1;
        } else {
            ConvertOptions second = options;
            second.output_path = second_pass_output_path(options.output_path);
            // Lets a second-pass file left from an earlier run be replaced. The result of this
            // pass becomes the exit code.
            second.overwrite = true;
            code = convert(second, nullptr, nullptr, nullptr);
        }
    }
    return finish(code);
}

}  // namespace

int run_sesquin(int argc, char** argv, ConvertFunction convert, PtxSink* sink) {
    // Declared before the scope so that it is destroyed after the previous sink is back, and
    // outside the try block so that the handler's message can still use the sink.
    StdoutSink stdout_sink;
    SinkScope sink_scope(sink ? sink : &stdout_sink);
    try {
        return run_options(argc, argv, convert);
    } catch (const std::bad_alloc&) {
        // Memory ran out somewhere in the run (on this thread or one whose result it took): a
        // refusal like any other, after the files it was making were removed on the way out.
        current_progress = nullptr;
        // The files go before the folder is released, because they are removed through the folder
        // while it is held.
        remove_unfinished_files();
        release_output_folder();
        say("\n  Not converted: there was not enough memory to convert this session. Close other "
            "programs and convert it again.\n");
        return finish(1);
    }
}
