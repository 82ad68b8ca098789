#include "writer/writing_phase.h"

#include "util/console.h"
#include "model/options.h"
#include "loader/ptf_format.h"
#include "phases/fader_strips.h"
#include "phases/track_name_tables.h"
#include "phases/folder_pass.h"
#include "phases/routing_prepass.h"
#include "platform/platform.h"
#include "model/run.h"
#include "writer/project_file.h"
#include "writer/project_header.h"
#include "writer/ara_blocks.h"
#include "writer/item_colour.h"
#include "writer/track_block.h"
#include "writer/track_mixer.h"
#include "util/ahead.h"
#include "util/c_numeric_locale.h"
#include "writer/master_bus_pass.h"
#include "writer/receives.h"
#include "writer/video_track_pass.h"
#include "writer/video_tracks.h"
#include "writer/writer_context.h"

bool write_project(Run& run, const PTFFormat& ptf, SessionMemo* memo, const ConvertOptions& options,
                   const SessionModel& model) {
    ProjectFile file;
    if (!open_project_file(options.output_path, options.session_path, options.overwrite,
                           options.check_only, file))
        return false;
    // The project of a large session (tens of megabytes) goes into the file on a thread of its
    // own while the next tracks are written; a small one, or any on one processor, is written
    // as it is made, through a buffer that takes a few hundred texts between writes.
    if (worth_a_thread(ptf.length()))
        file.stream = write_in_background(file.stream);
    else
        give_project_buffer(file);
    run.stats.output_path_in_use = file.path;
    run.stats.output_name_new = file.reserved;

    const CNumericLocale c_numbers;  // "." decimals whatever the locale
    WriterContext context;
    context.model = &model;
    context.memo = memo;
    context.dump_clip_colours = clip_colour_dump_wanted();
    const FaderStrips fader_strips(model.strips);
    context.fader_strips = &fader_strips;
    const TrackNameTables track_names(model);
    context.track_names = &track_names;
    context.inserts = model.inserts_by_strip;  // the FX chains' inserts by strip name
    context.chain.tracks = &model.track_tables;
    // A view state is marked once its SHOWINMIX line is written: room for all of them, made once.
    context.showinmix_done.reserve(model.mixer.view_state_table.size());
    write_project_header(run, file.stream, ptf.bytes(), ptf.length(), context);

    // Routing and folders, before the first track block.
    const int video_tracks = static_cast<int>(run.stats.video_track_names.size());
    const RoutingFacts routing =
        prepare_routing(run, ptf.bytes(), ptf.length(), memo, model.channels, model.strips,
                        model.inserts_by_strip, model.output_tracks, model.pair_sides,
                        model.track_tables.track_channels, video_tracks, options.no_sidechain);
    context.routing = &routing;
    index_prefader_send_sources(context);
    context.chain.keys = &routing.sidechain;
    const FolderLayout folders = prepare_folders(run.stats, ptf.bytes(), ptf.length(), memo,
                                                 model.output_tracks, routing.no_main_send);
    context.folders = &folders;

    const unsigned long count = static_cast<unsigned long>(model.output_tracks.size());
    for (unsigned long i = 0; i < count; ++i) {
        notify_writing_track(i, count);
        write_track_block(run, file.stream, model.output_tracks[i], i, ptf.bytes(), ptf.length(),
                          context);
    }
    run.stats.output_tracks = static_cast<int>(count);
    write_video_tracks(run, file.stream, ptf.bytes(), ptf.length(), memo, model,
                       context.showinmix_done, context.envelope_active);
    write_receive_only_tracks(run, file.stream, ptf.bytes(), ptf.length(), context);
    write_solo_track(run.stats, file.stream);
    write_ara_section(run, model.ara, file.stream);
    // The chain writer's counts outlive the writer: the report and the usage summary read them.
    run.stats.plugin_instances = context.chain.plugin_instances;
    run.stats.plugins_no_state = context.chain.plugins_no_state;
    run.stats.plugins_unrecognized = context.chain.plugins_unrecognized;
    run.stats.plugins_offline_named = context.chain.plugins_offline_named;
    run.stats.one_side_polarity_tracks = static_cast<int>(context.chain.one_sided_polarity.size());
    std::fprintf(file.stream, ">\n");
    if (!close_project_file(run.stats, file)) return false;
    // Post-pass: the video tracks move to the top when the session shows them there.
    const int video_count = static_cast<int>(run.stats.video_track_names.size());
    if (!options.check_only && run.stats.video_track_first && video_count > 0)
        add_receives_pass(file.path, video_count);
    // Post-pass: the master fader on a bus track of its own (unless --plain-master).
    run_master_bus_pass(run.stats, file.path, options, model);
    return true;
}
