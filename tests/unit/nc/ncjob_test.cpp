// NC jobs on disk: a new job with its start lines, moves and literal lines recorded, the job
// finished into its program file, continued later, and the failures on the way.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <functional>
#include <fstream>

#include "nc_fixture.h"
#include "platform/dos.h"
#include "platform/input.h"
#include "platform/script.h"
#include "tests/support/killed.h"
#include "tests/support/workfolder.h"

using namespace nctest;
namespace fs = std::filesystem;

namespace {
class Job : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = folder_.enter("ncjob_");
    // N10 step 10, 3 decimals, absolute, modal G codes.
    load({{1, 2}, {2, 2}, {5, 2}, {23, 2}}, {{1, 10}, {2, 10}, {6, 1}, {7, 10}});
  }
  void TearDown() override {
    nc::recfile_close();
    folder_.leave();
  }
  void lines(std::initializer_list<const char*> start, std::initializer_list<const char*> end) {
    for (auto& l : NCMOD.NCLINE) l.fill(' ');
    std::size_t i = 0;
    for (const char* s : start) fld::set_text(NCMOD.NCLINE[i++], s);
    i = 10;
    for (const char* s : end) fld::set_text(NCMOD.NCLINE[i++], s);
  }
  void open_new(const char* name) {
    fld::set_text(NCFILE.CAMFILE, std::string(name) + ".TAP");
    fld::set_text(NCFILE.NCTMP, std::string(name) + ".TMP");
    fld::set_text(NCSTATE.TOOLUD, "UP");
    ASSERT_EQ(nc::start_new_job(std::string(name) + ".TMP", nullptr), 0);
  }
  // A move as the move output records it; the record file's status. A refused move is taken
  // back as the move output does.
  static int16_t record(int code, float x, float y) {
    block(code, {x, y});
    DISPLAY.XLSTSHW = MOVDATA.XLAST;
    DISPLAY.YLSTSHW = MOVDATA.YLAST;
    NCSTATE.NUMREC += 1;
    int32_t n = 0;
    int16_t ir = 0;
    TPRECIO("W1", n, ir);
    if (ir != 0) NCSTATE.NUMREC -= 1;
    return ir;
  }
  // A move as the move output records it (the plot would move the shown position).
  void move(int code, float x, float y) {
    block(code, {x, y});
    DISPLAY.XLSTSHW = MOVDATA.XLAST;
    DISPLAY.YLSTSHW = MOVDATA.YLAST;
    NCSTATE.NUMREC += 1;
    int32_t n = 0;
    int16_t ir = 0;
    TPRECIO("W1", n, ir);
    ASSERT_EQ(ir, 0);
  }
  std::vector<std::string> finish() {
    std::vector<std::string> messages;
    nc::finish_job(messages, nullptr);
    return messages;
  }
  static std::string slurp(const char* name) {
    std::ifstream f(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  testsupport::WorkFolder folder_;
  fs::path dir_;
};
}  // namespace

TEST_F(Job, NewJobToProgram) {
  lines({"%", "O0001", "G21 G90"}, {"M05", "M30", "%"});
  NCMOD.ILNSTRT = 3;  // start lines 1 and 2 without numbers
  NCMOD.ILNEND = 2;   // end lines from 2 on without numbers
  open_new("PART1");
  EXPECT_EQ(NCFILE.INCFILOP, 1);
  move(0, 10, 20);
  move(1, 30, 20);
  move(1, 30, 40);
  EXPECT_TRUE(finish().empty());
  EXPECT_EQ(NCFILE.INCFILOP, 0);
  EXPECT_EQ(slurp("PART1.TAP"),
            "%\r\nO0001\r\nN10 G21 G90\r\nN20 G00 X10.000 Y20.000\r\nN30 G01 X30.000 Y20.000\r\n"
            "N40 X30.000 Y40.000\r\nN50 M05\r\nM30\r\n%\r\n");
  EXPECT_EQ(slurp("LSTNCTMP.REC"), fld::fmt_a("PART1.TMP", 70));
  std::vector<std::string> none;
  nc::finish_job(none, nullptr);  // a second finish does nothing
  EXPECT_TRUE(none.empty());
}

TEST_F(Job, LiteralLinesMakeTheNextBlockComplete) {
  lines({}, {});
  open_new("P");
  move(1, 1, 2);
  nc::set_line("M08");
  ASSERT_EQ(nc::add_literal(), nc::LIT_OK);
  move(1, 1, 3);
  finish();
  EXPECT_EQ(slurp("P.TAP"), "N10 G01 X1.000 Y2.000\r\nN20 M08\r\nN30 G01 X1.000 Y3.000\r\n");
}

TEST_F(Job, NoStartLines) {
  lines({}, {"M30"});
  open_new("EMPTY");
  EXPECT_EQ(NCSTATE.NUMREC, 1);
  finish();
  EXPECT_EQ(slurp("EMPTY.TAP"), "N10 M30\r\n");
}

TEST_F(Job, ContinuedJobGoesOnBeforeItsEndLines) {
  lines({"%"}, {"M30", "%"});
  NCMOD.ILNEND = 2;
  open_new("CONT");
  fld::set_text(NCSTATE.TOOLUD, "DN");
  NCMOD.ZCLEAR = 3;
  move(1, 5, 6);
  finish();
  ASSERT_EQ(nc::last_job_name(), "CONT.TMP");
  load({{1, 2}, {2, 2}, {5, 2}, {23, 2}}, {{1, 10}, {2, 10}, {7, 2}});
  lines({"%"}, {"M30", "%"});
  fld::set_text(NCFILE.CAMFILE, nc::program_name_of("CONT.TMP"));
  fld::set_text(NCFILE.NCTMP, "CONT.TMP");
  // The first finish took the tool up to the clearance: that move is part of the job.
  ASSERT_TRUE(nc::continue_job("CONT.TMP"));
  EXPECT_EQ(NCSTATE.NUMREC, 4);
  EXPECT_FLOAT_EQ(MOVDATA.XLAST, 5);
  EXPECT_FLOAT_EQ(MOVDATA.YLAST, 6);
  EXPECT_FLOAT_EQ(MOVDATA.ZLAST, 3);
  EXPECT_FLOAT_EQ(NCMOD.ZCLEAR, 3);
  EXPECT_EQ(nc::trimmed(NCSTATE.TOOLUD), "UP");
  move(1, 7, 6);
  finish();
  EXPECT_EQ(slurp("CONT.TAP"),
            "N10 %\r\nN20 G01 X5.000 Y6.000\r\nN30 G00 Z3.000\r\nN40 G01 X7.000 Y6.000\r\nN50 M30\r\n%\r\n");
}

TEST_F(Job, OldJobWithOnlyTheHeader) {
  lines({}, {});
  open_new("BARE");
  nc::recfile_close();
  NCFILE.INCFILOP = 0;
  MOVDATA.XLAST = 9;
  ASSERT_TRUE(nc::continue_job("BARE.TMP"));
  EXPECT_EQ(NCFILE.INCFILOP, 1);
  EXPECT_EQ(NCSTATE.NUMREC, 1);
  EXPECT_FLOAT_EQ(MOVDATA.XLAST, 9);  // no position restored
}

TEST_F(Job, BrokenRecordFilesOpenNoJob) {
  std::ofstream("GARBAGE.TMP", std::ios::binary) << "not a record file at all\r\n";
  NCFILE.INCFILOP = 0;
  EXPECT_FALSE(nc::continue_job("GARBAGE.TMP"));
  EXPECT_FALSE(nc::continue_job("MISSING.TMP"));
  EXPECT_FALSE(nc::continue_job(""));
  EXPECT_EQ(NCFILE.INCFILOP, 0);
}

TEST_F(Job, HeaderCountingMissingRecordsIsCut) {
  lines({}, {});
  open_new("CUT");
  move(1, 1, 1);
  move(1, 2, 2);
  nc::recfile_close();
  fs::resize_file("CUT.TMP", 2 * 142 + 30);  // the last record half written
  ASSERT_TRUE(nc::continue_job("CUT.TMP"));
  EXPECT_EQ(NCSTATE.NUMREC, 2);
  EXPECT_FLOAT_EQ(MOVDATA.XLAST, 1);
}

TEST_F(Job, UnreadableRecordKeepsTheOldProgram) {
  lines({}, {"M30"});
  std::ofstream("BAD.TAP", std::ios::binary) << "OLD PROGRAM\r\n";
  open_new("BAD");
  move(1, 1, 1);
  move(1, 2, 2);
  ASSERT_TRUE(nc::recfile_sync());  // the moves reach the disk at the operator's next step
  {
    std::fstream f("BAD.TMP", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(142 + 5);
    f.write("x", 1);
  }
  EXPECT_EQ(finish(), std::vector<std::string>{"ERROR ENCOUNTERED IN CREATING THIS FILE"});
  EXPECT_EQ(slurp("BAD.TAP"), "OLD PROGRAM\r\n");
  EXPECT_EQ(NCFILE.INCFILOP, 0);
}

TEST_F(Job, TempTapWhenTheProgramNameCannotBeCreated) {
  lines({}, {});
  fs::create_directories("DIR.TAP");
  open_new("DIR");
  move(1, 1, 1);
  EXPECT_EQ(finish(), std::vector<std::string>{"UNABLE TO OPEN FILE \"DIR.TAP     \", SAVING AS: TEMP.TAP"});
  EXPECT_EQ(slurp("TEMP.TAP"), "N10 G01 X1.000 Y1.000\r\n");
  EXPECT_EQ(nc::last_job_name(), "DIR.TMP");
}

TEST_F(Job, ProgramWrittenWhenTheLastJobNameCannotBe) {
  lines({}, {});
  fs::create_directories("LSTNCTMP.REC");
  open_new("P2");
  move(1, 1, 1);
  EXPECT_EQ(finish(), std::vector<std::string>{"ERROR ENCOUNTERED IN CREATING THIS FILE"});
  EXPECT_EQ(slurp("P2.TAP"), "N10 G01 X1.000 Y1.000\r\n");
}

TEST_F(Job, NewJobStartsAnEmptyRecordFile) {
  lines({}, {});
  std::ofstream("REUSE.TMP", std::ios::binary) << std::string(142 * 5, 'Z');
  open_new("REUSE");
  move(1, 1, 1);
  nc::recfile_close();
  EXPECT_EQ(fs::file_size("REUSE.TMP"), 2u * 142u);
}

TEST_F(Job, ReadOnlyRecordFileIsKept) {
  lines({}, {});
  const std::string old = std::string(142, 'Z');
  std::ofstream("LOCKED.TMP", std::ios::binary) << old;
  fs::permissions("LOCKED.TMP", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fld::set_text(NCFILE.CAMFILE, "LOCKED.TAP");
  EXPECT_EQ(nc::start_new_job("LOCKED.TMP", nullptr), -1);
  EXPECT_FALSE(nc::continue_job("LOCKED.TMP"));
  EXPECT_FALSE(nc::recfile_is_open());
  EXPECT_EQ(slurp("LOCKED.TMP"), old);
}

TEST_F(Job, RecordWriteFailureIsReported) {
  lines({}, {});
  open_new("GONE");
  nc::recfile_close();
  nc::set_line("M08");
  const int32_t before = NCSTATE.NUMREC;
  EXPECT_EQ(nc::add_literal(), nc::LIT_WRITE_FAILED);
  EXPECT_EQ(NCSTATE.NUMREC, before);
}

TEST_F(Job, LiteralLineLimits) {
  lines({}, {});
  load({{1, 2}, {2, 2}});
  open_new("LIT");
  nc::set_line(std::string(70, 'A'));
  EXPECT_EQ(nc::add_literal(), nc::LIT_OK);
  nc::set_line(std::string(71, 'A'));
  EXPECT_EQ(nc::add_literal(), nc::LIT_TOO_LONG);
  finish();
  EXPECT_EQ(slurp("LIT.TAP"), std::string(70, 'A') + "\r\n");
}

TEST_F(Job, LiteralLineRules) {
  lines({}, {});
  load({{1, 2}, {2, 2}, {23, 9}});
  open_new("WIRE");
  nc::set_line("M00");
  ASSERT_EQ(nc::add_literal(), nc::LIT_OK);
  EXPECT_EQ(nc::trimmed(RDWRTCMN.ROLSTR), "Pause");
  fld::set_text(NCFILE.ADDSTR, "F200");
  nc::set_line("G04 P1");
  ASSERT_EQ(nc::add_literal(), nc::LIT_OK);
  EXPECT_EQ(nc::line(), "G04 P1F200");
  EXPECT_TRUE(nc::blank(NCFILE.ADDSTR));
}

TEST(JobNames, LastJobNameMustBeARecordFile) {
  testsupport::WorkFolder folder;
  folder.enter("ncjobname_");
  std::ofstream("LSTNCTMP.REC", std::ios::binary) << fld::fmt_a("C:\\CNC\\PLANTED.TAP", 70);
  EXPECT_EQ(nc::last_job_name(), "");
  std::ofstream("LSTNCTMP.REC", std::ios::binary) << fld::fmt_a("C:\\CNC\\JOB.TMP", 70);
  EXPECT_EQ(nc::last_job_name(), "C:\\CNC\\JOB.TMP");
  // NUL bytes pad the end of the record; inside the name they would cut it to another file.
  std::ofstream("LSTNCTMP.REC", std::ios::binary) << std::string("C:\\CNC\\JOB.TMP\0\0\0\0", 18);
  EXPECT_EQ(nc::last_job_name(), "C:\\CNC\\JOB.TMP");
  std::ofstream("LSTNCTMP.REC", std::ios::binary) << std::string("C:\\CNC\0PART.TMP", 15);
  EXPECT_EQ(nc::last_job_name(), "");
  fs::remove("LSTNCTMP.REC");
  EXPECT_EQ(nc::last_job_name(), "");
  folder.leave();
  EXPECT_FALSE(nc::job_name_allowed("agie15part"));
  EXPECT_TRUE(nc::job_name_allowed("AGIE1"));
  EXPECT_TRUE(nc::job_name_allowed("PART"));
}

namespace {
// The program asks the operator for the next input, as it does after every step.
void next_input() {
  script::Event enter{};
  enter.kind = script::Kind::Key;
  enter.a = 13;
  script::queue().push_back(enter);
  int16_t ch = 0, scan = 0;
  dos::read_key_nowait(ch, scan);
}
}  // namespace

TEST_F(Job, KilledMidCutReopensWithEveryFinishedStep) {
  lines({"G21 G90"}, {"M30"});
  // Three steps of 40 moves each finished, the fourth killed after 25 of its moves.
  auto cut = [](int steps, int last) {
    for (int step = 0; step <= steps; ++step) {
      const int moves = step < steps ? 40 : last;
      for (int i = 0; i < moves; ++i)
        if (record(1, static_cast<float>(i + 1), static_cast<float>(step + 1)) != 0) return false;
      if (step < steps) next_input();
    }
    return true;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    fld::set_text(NCFILE.CAMFILE, "KILL.TAP");
    fld::set_text(NCFILE.NCTMP, "KILL.TMP");
    fld::set_text(NCSTATE.TOOLUD, "UP");
    if (nc::start_new_job("KILL.TMP", nullptr) == 0 && cut(3, 25)) raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  // The same steps, finished, in a job of this process: the lines the killed job had made.
  open_new("SAME");
  ASSERT_TRUE(cut(3, 0));
  std::vector<std::string> made;
  ASSERT_TRUE(nc::program_lines(NCSTATE.NUMREC, made));
  ASSERT_EQ(made.size(), 1u + 3u * 40u);
  nc::recfile_close();

  ASSERT_TRUE(nc::continue_job("KILL.TMP"));
  // Every finished step is there; of the step in progress at most what was made.
  EXPECT_GE(NCSTATE.NUMREC, 1 + 1 + 3 * 40);
  EXPECT_LE(NCSTATE.NUMREC, 1 + 1 + 3 * 40 + 25);
  std::vector<std::string> kept;
  ASSERT_TRUE(nc::program_lines(NCSTATE.NUMREC, kept));
  ASSERT_GE(kept.size(), made.size());
  EXPECT_TRUE(std::equal(made.begin(), made.end(), kept.begin()));
  EXPECT_EQ(fs::file_size("KILL.TMP") % 142, 0u);
  // The job goes on from its last recorded move.
  EXPECT_FLOAT_EQ(MOVDATA.YLAST, NCSTATE.NUMREC == 1 + 1 + 3 * 40 ? 3.0f : 4.0f);
}

TEST_F(Job, FullDiskStopsTheMoveThatNeedsTheRoom) {
  lines({"G21 G90"}, {"M30"});
  std::ofstream("FULL.TAP", std::ios::binary) << "OLD PROGRAM\r\n";
  open_new("FULL");
  for (int i = 1; i <= 10; ++i) move(1, static_cast<float>(i), 1);
  next_input();
  const auto size = fs::file_size("FULL.TMP");
  ASSERT_EQ(size, 12u * 142u);
  // Room for twenty more records and half of one.
  struct rlimit old_lim {};
  getrlimit(RLIMIT_FSIZE, &old_lim);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim = old_lim;
  lim.rlim_cur = size + 20 * 142 + 71;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  int accepted = 0;
  int16_t ir = 0;
  for (int i = 1; i <= 40 && ir == 0; ++i)
    if ((ir = record(1, static_cast<float>(100 + i), 2)) == 0) ++accepted;
  const int32_t told = NCSTATE.NUMREC;
  std::vector<std::string> messages;
  nc::finish_job(messages, nullptr);
  setrlimit(RLIMIT_FSIZE, &old_lim);
  std::signal(SIGXFSZ, old_handler);

  // The move that found no room was refused; the end line could not be recorded either, so
  // the job was not finished and the old program stays.
  EXPECT_EQ(accepted, 20);
  EXPECT_NE(ir, 0);
  EXPECT_EQ(messages, std::vector<std::string>{"ERROR ENCOUNTERED IN CREATING THIS FILE"});
  EXPECT_EQ(slurp("FULL.TAP"), "OLD PROGRAM\r\n");
  EXPECT_EQ(NCFILE.INCFILOP, 0);
  // The record file holds whole records only, and its header every move the operator saw.
  EXPECT_EQ(fs::file_size("FULL.TMP") % 142, 0u);
  ASSERT_TRUE(nc::continue_job("FULL.TMP"));
  EXPECT_EQ(NCSTATE.NUMREC, told);
  EXPECT_EQ(NCSTATE.NUMREC, 1 + 1 + 10 + 20);
  EXPECT_FLOAT_EQ(MOVDATA.XLAST, 120.0f);
  // With room again the job finishes with all of them.
  EXPECT_TRUE(finish().empty());
  std::vector<std::string> program;
  ASSERT_TRUE(dos::read_lines("FULL.TAP", program));
  ASSERT_EQ(program.size(), 1u + 10u + 20u + 1u);
  EXPECT_EQ(program.front(), "N10 G21 G90");
  EXPECT_EQ(program[30].substr(program[30].find(' ') + 1), "X120.000 Y2.000");
  EXPECT_EQ(program.back().substr(program.back().find(' ') + 1), "M30");
}

using testsupport::killed_at;

TEST_F(Job, FinishKilledAtAnyCallContinuesAsTheLastJob) {
  auto format = [this] {
    load({{1, 2}, {2, 2}, {5, 2}, {23, 2}}, {{1, 10}, {2, 10}, {6, 1}, {7, 10}});
    lines({"%"}, {"M05", "M30", "%"});
    NCMOD.ILNEND = 2;
  };
  auto go_on = [&format](float x) {
    format();
    const std::string name = nc::last_job_name();
    fld::set_text(NCFILE.NCTMP, name);
    fld::set_text(NCFILE.CAMFILE, nc::program_name_of(name));
    fld::set_text(NCSTATE.TOOLUD, "UP");
    if (name != "PART.TMP" || !nc::continue_job(name)) return false;
    return record(1, x, 1) == 0;
  };
  format();
  open_new("PART");
  move(1, 1, 1);
  move(1, 2, 1);
  ASSERT_TRUE(finish().empty());
  const std::string old_program = slurp("PART.TAP");
  ASSERT_EQ(old_program, "N10 %\r\nN20 G01 X1.000 Y1.000\r\nN30 X2.000 Y1.000\r\nN40 M05\r\nM30\r\n%\r\n");
  const std::string records = slurp("PART.TMP"), last = slurp("LSTNCTMP.REC");
  const std::string killed_program =
      "N10 %\r\nN20 G01 X1.000 Y1.000\r\nN30 X2.000 Y1.000\r\nN40 G01 X3.000 Y1.000\r\nN50 "
      "M05\r\nM30\r\n%\r\n";
  const std::string final_program =
      "N10 %\r\nN20 G01 X1.000 Y1.000\r\nN30 X2.000 Y1.000\r\nN40 G01 X3.000 Y1.000\r\n"
      "N50 G01 X4.000 Y1.000\r\nN60 M05\r\nM30\r\n%\r\n";
  auto restore = [&] {
    std::ofstream("PART.TMP", std::ios::binary | std::ios::trunc) << records;
    std::ofstream("PART.TAP", std::ios::binary | std::ios::trunc) << old_program;
    std::ofstream("LSTNCTMP.REC", std::ios::binary | std::ios::trunc) << last;
  };
  // The job continued with one move, then its finish killed before each system call in turn.
  int kill_at = 1;
  for (bool skip = false;; ++kill_at) {
    restore();
    const bool killed = killed_at(
        kill_at,
        [&] {
          if (!go_on(3)) _exit(1);
          next_input();
        },
        [&] { finish(); }, skip);
    if (skip) GTEST_SKIP() << "no process may trace its child here";
    const std::string program = slurp("PART.TAP");
    EXPECT_TRUE(program == old_program || program == killed_program) << "killed at call " << kill_at;
    // Continued as the last job, one move more and finished: every move once, in order, and the
    // end lines once after them.
    ASSERT_TRUE(go_on(4)) << "killed at call " << kill_at;
    EXPECT_TRUE(finish().empty()) << "killed at call " << kill_at;
    EXPECT_EQ(slurp("PART.TAP"), final_program) << "killed at call " << kill_at;
    if (!killed) break;
  }
  EXPECT_GT(kill_at, 3);  // the finish was killed at several calls before it could end
}

TEST_F(Job, JobOpenElsewhereIsNeitherStartedNorContinued) {
  lines({"G21 G90"}, {"M30"});
  open_new("SHARED");
  move(1, 1, 1);
  ASSERT_TRUE(finish().empty());
  const std::string records = slurp("SHARED.TMP");
  // Another program holds the job open (its lock is on a file description of its own).
  const int other = ::open("SHARED.TMP", O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(nc::start_new_job("SHARED.TMP", nullptr), -1);
  EXPECT_FALSE(nc::continue_job("SHARED.TMP"));
  EXPECT_EQ(slurp("SHARED.TMP"), records);
  ::close(other);
  // Once it is closed there, the job is this program's to continue.
  ASSERT_TRUE(nc::continue_job("SHARED.TMP"));
  // While this program has it open, no other opener gets the lock.
  const int again = ::open("SHARED.TMP", O_RDWR);
  ASSERT_GE(again, 0);
  EXPECT_NE(flock(again, LOCK_EX | LOCK_NB), 0);
  ::close(again);
}

TEST_F(Job, JobThatCannotStartLeavesNoFile) {
  lines({"G21 G90"}, {"M30"});
  std::ofstream("OLD.TMP", std::ios::binary) << std::string(3 * 142, 'x');
  struct rlimit old_lim {};
  getrlimit(RLIMIT_FSIZE, &old_lim);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim = old_lim;
  lim.rlim_cur = 100;  // no room for the header
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  const int fresh = nc::start_new_job("FRESH.TMP", nullptr);
  const int over = nc::start_new_job("OLD.TMP", nullptr);
  setrlimit(RLIMIT_FSIZE, &old_lim);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(fresh, -1);
  EXPECT_FALSE(fs::exists("FRESH.TMP"));
  // A file the operator agreed to replace is replaced only by a job that starts.
  EXPECT_EQ(over, -1);
  EXPECT_EQ(slurp("OLD.TMP"), std::string(3 * 142, 'x'));
  EXPECT_EQ(nc::start_new_job("OLD.TMP", nullptr), 0);
  ASSERT_TRUE(nc::recfile_sync());
  EXPECT_EQ(fs::file_size("OLD.TMP"), 2u * 142u);  // the header and the start line
  // Nothing of the refused starts is left beside it.
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_TRUE(e.path().filename() == "OLD.TMP") << e.path();
}
