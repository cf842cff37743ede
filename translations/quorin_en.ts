<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BillDocument</name>
    <message>
        <source>电子点菜账单</source>
        <translation>Bill</translation>
    </message>
    <message>
        <source>副本</source>
        <translation>COPY</translation>
    </message>
    <message>
        <source>桌号：%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>时间：%1</source>
        <translation>Time: %1</translation>
    </message>
    <message>
        <source>合计：%1 元</source>
        <translation>Total: %1 yuan</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Dish</translation>
    </message>
    <message>
        <source>单价（元）</source>
        <translation>Price (yuan)</translation>
    </message>
    <message>
        <source>副本 </source>
        <translation>COPY </translation>
    </message>
    <message>
        <source>%1%2 %3  第 %4/%5 页</source>
        <translation>%1%2 %3  page %4/%5</translation>
    </message>
</context>
<context>
    <name>BillPrintDialog</name>
    <message>
        <source>文件 %1 已经有了。要用这张账单替换它吗？</source>
        <translation>The file %1 is already there. Replace it with this bill?</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>不替换</source>
        <translation>Keep It</translation>
    </message>
</context>
<context>
    <name>BillPrintFlow</name>
    <message>
        <source>结束点菜界面</source>
        <translation>Bill</translation>
    </message>
    <message>
        <source>账单现在打印不了：%1
可以先把账单存成 PDF 文件。</source>
        <translation>The bill cannot be printed now: %1
You can save it as a PDF file instead.</translation>
    </message>
    <message>
        <source>存成 PDF 文件</source>
        <translation>Save as PDF</translation>
    </message>
    <message>
        <source>不打印</source>
        <translation>Don&apos;t Print</translation>
    </message>
    <message>
        <source>把账单存成 PDF 文件</source>
        <translation>Save the Bill as a PDF File</translation>
    </message>
    <message>
        <source>PDF 文件 (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>账单没有打印出来：%1</source>
        <translation>The bill did not print: %1</translation>
    </message>
</context>
<context>
    <name>BillPrinter</name>
    <message>
        <source>账单-%1-%2</source>
        <translation>Bill-%1-%2</translation>
    </message>
    <message>
        <source>账单已送到打印机 %1（任务 %2）。</source>
        <translation>The bill went to the printer %1 (job %2).</translation>
    </message>
    <message>
        <source>账单已存为 %1。</source>
        <translation>The bill was saved as %1.</translation>
    </message>
</context>
<context>
    <name>CredentialsCommand</name>
    <message>
        <source>USER</source>
        <translation>USER</translation>
    </message>
    <message>
        <source>the user name to log in with</source>
        <translation>the user name to log in with</translation>
    </message>
    <message>
        <source>no user name given; the password is read from the terminal or standard input</source>
        <translation>no user name given; the password is read from the terminal or standard input</translation>
    </message>
    <message>
        <source>only the user name is given here; the password is read from the terminal or standard input, never from the command line</source>
        <translation>only the user name is given here; the password is read from the terminal or standard input, never from the command line</translation>
    </message>
    <message>
        <source>Saved the login of %1 to %2</source>
        <translation>Saved the login of %1 to %2</translation>
    </message>
    <message>
        <source>Sets the user name and password that Quorin&apos;s login screen accepts.

The password is asked twice on the terminal without echo, or read as one
line from standard input when that is not a terminal. It is never taken
from the command line, never printed and never stored in the clear. Both
must be UTF-8, without a tab, a line break or another control character,
and no longer than the login screen&apos;s entries take, so that they can be
typed there.</source>
        <translation>Sets the user name and password that Quorin&apos;s login screen accepts.

The password is asked twice on the terminal without echo, or read as one
line from standard input when that is not a terminal. It is never taken
from the command line, never printed and never stored in the clear. Both
must be UTF-8, without a tab, a line break or another control character,
and no longer than the login screen&apos;s entries take, so that they can be
typed there.</translation>
    </message>
</context>
<context>
    <name>Csv</name>
    <message>
        <source>a quoted field is not closed</source>
        <translation>a quoted field is not closed</translation>
    </message>
    <message>
        <source>text after the closing quote of a field</source>
        <translation>text after the closing quote of a field</translation>
    </message>
    <message>
        <source>a quote inside a field that does not start with one</source>
        <translation>a quote inside a field that does not start with one</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
</context>
<context>
    <name>DocumentPrinter</name>
    <message>
        <source>the print request names neither a printer nor a file</source>
        <translation>the print request names neither a printer nor a file</translation>
    </message>
    <message>
        <source>could not begin the PDF</source>
        <translation>could not begin the PDF</translation>
    </message>
    <message>
        <source>could not begin page %1 of the PDF</source>
        <translation>could not begin page %1 of the PDF</translation>
    </message>
    <message>
        <source>could not finish the PDF</source>
        <translation>could not finish the PDF</translation>
    </message>
</context>
<context>
    <name>JournalCommand</name>
    <message>
        <source>show | check [FILE] | use-sqlite [FILE] | use-postgresql --host H [--port P] --database D --user U | set-site NAME</source>
        <translation>show | check [FILE] | use-sqlite [FILE] | use-postgresql --host H [--port P] --database D --user U | set-site NAME</translation>
    </message>
    <message>
        <source>%1 was given an empty file name</source>
        <translation>%1 was given an empty file name</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>no command given</translation>
    </message>
    <message>
        <source>--host, --port, --database and --user are for use-postgresql</source>
        <translation>--host, --port, --database and --user are for use-postgresql</translation>
    </message>
    <message>
        <source>%1 is not a command here</source>
        <translation>%1 is not a command here</translation>
    </message>
    <message>
        <source>Shows or sets where this terminal keeps its order journal.

Commands:
  show                 the journal this terminal uses, and whether it answers
  check [FILE]         reads every page of the journal (this terminal&apos;s, or
                       FILE): exit status 0 when it is sound, 1 with each
                       fault found or why it could not be checked
  use-sqlite [FILE]    a SQLite file on this machine (by default %1)
  use-postgresql       a PostgreSQL database that several terminals share:
                       --host, --port, --database, --user; the password, if
                       one is needed, comes from ~/.pgpass, never from here
  set-site NAME        name the site of a chain whose orders the journal keeps,
                       once, before the site takes its first order: 1 to 64
                       visible characters; naming it again with the same name
                       changes nothing, another name is refused</source>
        <translation>Shows or sets where this terminal keeps its order journal.

Commands:
  show                 the journal this terminal uses, and whether it answers
  check [FILE]         reads every page of the journal (this terminal&apos;s, or
                       FILE): exit status 0 when it is sound, 1 with each
                       fault found or why it could not be checked
  use-sqlite [FILE]    a SQLite file on this machine (by default %1)
  use-postgresql       a PostgreSQL database that several terminals share:
                       --host, --port, --database, --user; the password, if
                       one is needed, comes from ~/.pgpass, never from here
  set-site NAME        name the site of a chain whose orders the journal keeps,
                       once, before the site takes its first order: 1 to 64
                       visible characters; naming it again with the same name
                       changes nothing, another name is refused</translation>
    </message>
    <message>
        <source>show, check, use-sqlite, use-postgresql or set-site</source>
        <translation>show, check, use-sqlite, use-postgresql or set-site</translation>
    </message>
    <message>
        <source>check, use-sqlite: the journal&apos;s file</source>
        <translation>check, use-sqlite: the journal&apos;s file</translation>
    </message>
    <message>
        <source>The server&apos;s address, or a socket folder.</source>
        <translation>The server&apos;s address, or a socket folder.</translation>
    </message>
    <message>
        <source>The server&apos;s port (5432).</source>
        <translation>The server&apos;s port (5432).</translation>
    </message>
    <message>
        <source>The journal&apos;s database.</source>
        <translation>The journal&apos;s database.</translation>
    </message>
    <message>
        <source>The user to connect as.</source>
        <translation>The user to connect as.</translation>
    </message>
    <message>
        <source>Setting file: %1</source>
        <translation>Setting file: %1</translation>
    </message>
    <message>
        <source>Journal: %1</source>
        <translation>Journal: %1</translation>
    </message>
    <message>
        <source>State: %1</source>
        <translation>State: %1</translation>
    </message>
    <message>
        <source>Site: %1</source>
        <translation>Site: %1</translation>
    </message>
    <message>
        <source>(unnamed: a lone restaurant)</source>
        <translation>(unnamed: a lone restaurant)</translation>
    </message>
    <message>
        <source>the journal&apos;s setting and state</source>
        <translation>the journal&apos;s setting and state</translation>
    </message>
    <message>
        <source>%1; nothing was changed</source>
        <translation>%1; nothing was changed</translation>
    </message>
    <message>
        <source>The journal %1 now records the orders of site %2.</source>
        <translation>The journal %1 now records the orders of site %2.</translation>
    </message>
    <message>
        <source>%1 could not be checked: %2</source>
        <translation>%1 could not be checked: %2</translation>
    </message>
    <message>
        <source>The %1 is sound.</source>
        <translation>The %1 is sound.</translation>
    </message>
    <message>
        <source>the %1 is damaged:</source>
        <translation>the %1 is damaged:</translation>
    </message>
    <message>
        <source>use-postgresql needs --%1</source>
        <translation>use-postgresql needs --%1</translation>
    </message>
    <message>
        <source>--port %1 is not a port number from 1 to 65535</source>
        <translation>--port %1 is not a port number from 1 to 65535</translation>
    </message>
    <message>
        <source>cannot take orders: %1</source>
        <translation>cannot take orders: %1</translation>
    </message>
    <message>
        <source>%1: %2; nothing was changed</source>
        <translation>%1: %2; nothing was changed</translation>
    </message>
    <message>
        <source>%1 cannot be written; nothing was changed</source>
        <translation>%1 cannot be written; nothing was changed</translation>
    </message>
    <message>
        <source>This terminal keeps its orders in the %1 (%2).</source>
        <translation>This terminal keeps its orders in the %1 (%2).</translation>
    </message>
    <message>
        <source>Quorin uses it from its next start.</source>
        <translation>Quorin uses it from its next start.</translation>
    </message>
    <message>
        <source>head office&apos;s copy of the sites&apos; orders, which only replication writes; a terminal takes orders in its site&apos;s own journal</source>
        <translation>head office&apos;s copy of the sites&apos; orders, which only replication writes; a terminal takes orders in its site&apos;s own journal</translation>
    </message>
    <message>
        <source>schema version %1, answers</source>
        <translation>schema version %1, answers</translation>
    </message>
    <message>
        <source>no journal there yet; Quorin makes it when it starts</source>
        <translation>no journal there yet; Quorin makes it when it starts</translation>
    </message>
    <message>
        <source>schema version %1; Quorin migrates it to %2 when it starts</source>
        <translation>schema version %1; Quorin migrates it to %2 when it starts</translation>
    </message>
    <message>
        <source>made by a newer Quorin (schema version %1; this one knows %2), which this one never writes</source>
        <translation>made by a newer Quorin (schema version %1; this one knows %2), which this one never writes</translation>
    </message>
    <message>
        <source>not a Quorin order journal (left as it is)</source>
        <translation>not a Quorin order journal (left as it is)</translation>
    </message>
    <message>
        <source>damaged (left as it is)</source>
        <translation>damaged (left as it is)</translation>
    </message>
    <message>
        <source>cannot be opened: %1</source>
        <translation>cannot be opened: %1</translation>
    </message>
    <message>
        <source>does not answer: %1</source>
        <translation>does not answer: %1</translation>
    </message>
    <message>
        <source> (put the password in ~/.pgpass, mode 0600, as the README says)</source>
        <translation> (put the password in ~/.pgpass, mode 0600, as the README says)</translation>
    </message>
    <message>
        <source>SQLite file %1</source>
        <translation>SQLite file %1</translation>
    </message>
    <message>
        <source>PostgreSQL database %1</source>
        <translation>PostgreSQL database %1</translation>
    </message>
    <message>
        <source>engine=%1 is neither sqlite nor postgresql</source>
        <translation>engine=%1 is neither sqlite nor postgresql</translation>
    </message>
    <message>
        <source>it has a key %1 that is not for this engine</source>
        <translation>it has a key %1 that is not for this engine</translation>
    </message>
    <message>
        <source>path=%1 is not an absolute path</source>
        <translation>path=%1 is not an absolute path</translation>
    </message>
    <message>
        <source>port=%1 is not a port number from 1 to 65535</source>
        <translation>port=%1 is not a port number from 1 to 65535</translation>
    </message>
    <message>
        <source>the [journal] group of %1 is wrong: %2; Quorin takes no order until it is set again</source>
        <translation>the [journal] group of %1 is wrong: %2; Quorin takes no order until it is set again</translation>
    </message>
</context>
<context>
    <name>JournalProblem</name>
    <message>
        <source>没有找到点菜记录。请检查这台终端的点菜记录设置。</source>
        <translation>The order journal was not found. Please check this terminal&apos;s journal setting.</translation>
    </message>
    <message>
        <source>无法打开点菜记录，暂时无法点菜。请检查点菜记录所在的磁盘或设置，详情见“Show Details”。</source>
        <translation>The order journal cannot be opened, so no order can be taken for now. Please check the journal&apos;s disk or setting; “Show Details” says more.</translation>
    </message>
    <message>
        <source>设置的点菜记录不是本程序的点菜记录，没有改动它。请把它移走或改正设置，之前无法点菜。</source>
        <translation>The journal set here is not a Quorin order journal; it was left as it is. Please move it away or correct the setting; until then no order can be taken.</translation>
    </message>
    <message>
        <source>点菜记录已损坏，没有改动它。请修复它或换上备份，之前无法点菜。</source>
        <translation>The order journal is damaged; it was left as it is. Please repair it or put a backup in its place; until then no order can be taken.</translation>
    </message>
    <message>
        <source>点菜记录来自更新版本的程序，这个版本不会改动它。请更新这台终端的程序。</source>
        <translation>The order journal comes from a newer Quorin, which this one never changes. Please update Quorin on this terminal.</translation>
    </message>
    <message>
        <source>点菜记录是旧版本的。请先在它上面启动一次点菜程序，再读取它。</source>
        <translation>The order journal is of an older version. Please start Quorin on it once, then read it.</translation>
    </message>
    <message>
        <source>总部的点菜记录副本是旧版本的表。请先按说明给它加上新版本的列，再读取它。</source>
        <translation>Head office&apos;s copy of the order journals has the tables of an older version. Please add the new version&apos;s columns as the README says, then read it.</translation>
    </message>
    <message>
        <source>设置的点菜记录是总部的点菜记录副本，只能读取，不能在上面点菜。请改正这台终端的点菜记录设置。</source>
        <translation>The journal set here is head office&apos;s copy of the order journals, which is only read, never ordered on. Please correct this terminal&apos;s journal setting.</translation>
    </message>
    <message>
        <source>这台终端的点菜记录设置有误，暂时无法点菜。请用 quorin-journal 命令重新设置，详情见“Show Details”。</source>
        <translation>This terminal&apos;s journal setting is wrong, so no order can be taken for now. Please set it again with the quorin-journal command; “Show Details” says more.</translation>
    </message>
    <message>
        <source>无法连接点菜记录，暂时无法点菜。请检查网络和点菜服务器；连接恢复后会自动接上。</source>
        <translation>The order journal cannot be reached, so no order can be taken for now. Please check the network and the journal&apos;s server; the terminal connects again by itself.</translation>
    </message>
    <message>
        <source>点菜记录正被另一个程序占用，暂时无法点菜，正在重试；那个程序放开后即可继续。</source>
        <translation>Another program holds the order journal, so no order can be taken for now; trying again. Ordering goes on once that program lets go.</translation>
    </message>
    <message>
        <source>点菜记录正被另一个程序占用，这一步没有记下。请稍后再试。</source>
        <translation>Another program holds the order journal; this step was not recorded. Please try again in a moment.</translation>
    </message>
    <message>
        <source>点菜记录所在的磁盘已满，这一步没有记下。请腾出磁盘空间后再试。</source>
        <translation>The order journal&apos;s disk is full; this step was not recorded. Please free some disk space and try again.</translation>
    </message>
    <message>
        <source>点菜记录是只读的，无法记下点菜。请让维护人员检查点菜记录的权限。</source>
        <translation>The order journal is read-only, so no order can be recorded. Please ask whoever looks after this terminal to check the journal&apos;s permissions.</translation>
    </message>
    <message>
        <source>没有写入点菜记录的权限，这一步没有记下。请让维护人员检查点菜记录的权限。</source>
        <translation>There is no permission to write the order journal; this step was not recorded. Please ask whoever looks after this terminal to check the journal&apos;s permissions.</translation>
    </message>
    <message>
        <source>点菜记录写不进去，这一步没有记下。请稍后再试；一直不行时请联系维护人员。</source>
        <translation>The order journal could not be written; this step was not recorded. Please try again in a moment; if it keeps failing, call whoever looks after this terminal.</translation>
    </message>
    <message>
        <source>无法读取点菜记录。请稍后再试；一直不行时请联系维护人员。</source>
        <translation>The order journal cannot be read. Please try again in a moment; if it keeps failing, call whoever looks after this terminal.</translation>
    </message>
    <message>
        <source>与点菜记录的连接断过，刚才这一步没有完成；现在已重新连上，请再试一次。</source>
        <translation>The connection to the order journal broke and this step was not done; it is connected again now, so please try again.</translation>
    </message>
    <message>
        <source>点菜记录的文件被移走或替换了，这一步没有记下，之后也不再记录。请重新启动点菜程序。</source>
        <translation>The order journal&apos;s file was moved or replaced; this step was not recorded, and nothing more will be. Please start Quorin again.</translation>
    </message>
    <message>
        <source>与点菜记录的连接中断期间，%1已在另一台终端打开，这一步没有记下。请回到选桌界面。</source>
        <translation>While the connection to the order journal was down, %1 was opened at another terminal; this step was not recorded. Please go back to the tables.</translation>
    </message>
    <message>
        <source>%1没有在这里打开，这一步没有记下。请回到选桌界面。</source>
        <translation>%1 is not open here; this step was not recorded. Please go back to the tables.</translation>
    </message>
    <message>
        <source>%1正在另一台终端使用中，这里现在不能打开它。</source>
        <translation>%1 is in use at another terminal and cannot be opened here now.</translation>
    </message>
    <message>
        <source>无法锁定%1，这张桌现在不能点菜。请稍后再试。</source>
        <translation>%1 could not be locked, so no order can be taken for it now. Please try again in a moment.</translation>
    </message>
    <message>
        <source>there is no order journal at %1 (Quorin makes it when it first starts)</source>
        <translation>there is no order journal at %1 (Quorin makes it when it first starts)</translation>
    </message>
    <message>
        <source>%1 is not a Quorin order journal; it was left as it is</source>
        <translation>%1 is not a Quorin order journal; it was left as it is</translation>
    </message>
    <message>
        <source>the order journal %1 is damaged; it was left as it is. Repair it or put a backup in its place</source>
        <translation>the order journal %1 is damaged; it was left as it is. Repair it or put a backup in its place</translation>
    </message>
    <message>
        <source>the order journal %1 was written by a newer Quorin; it was left as it is. Use that version, or update this one</source>
        <translation>the order journal %1 was written by a newer Quorin; it was left as it is. Use that version, or update this one</translation>
    </message>
    <message>
        <source>the order journal %1 was written by an older Quorin; start Quorin on it once, or read it with that version</source>
        <translation>the order journal %1 was written by an older Quorin; start Quorin on it once, or read it with that version</translation>
    </message>
    <message>
        <source>%1 holds head office&apos;s copy of the sites&apos; orders in the tables of an older Quorin; add the columns that this one reads (the README says how, under &quot;A chain of restaurants&quot;), then read it again</source>
        <translation>%1 holds head office&apos;s copy of the sites&apos; orders in the tables of an older Quorin; add the columns that this one reads (the README says how, under &quot;A chain of restaurants&quot;), then read it again</translation>
    </message>
    <message>
        <source>%1 holds head office&apos;s copy of the sites&apos; orders, into which only replication writes; take orders and print bills again at the site&apos;s own journal</source>
        <translation>%1 holds head office&apos;s copy of the sites&apos; orders, into which only replication writes; take orders and print bills again at the site&apos;s own journal</translation>
    </message>
    <message>
        <source>the [journal] group of %1 is wrong; quorin-journal show says what, and quorin-journal sets it again</source>
        <translation>the [journal] group of %1 is wrong; quorin-journal show says what, and quorin-journal sets it again</translation>
    </message>
    <message>
        <source>the order journal %1 does not answer%2</source>
        <translation>the order journal %1 does not answer%2</translation>
    </message>
    <message>
        <source>the order journal %1 is locked by another program; try again once it lets go%2</source>
        <translation>the order journal %1 is locked by another program; try again once it lets go%2</translation>
    </message>
    <message>
        <source>the disk of the order journal %1 is full; nothing was changed</source>
        <translation>the disk of the order journal %1 is full; nothing was changed</translation>
    </message>
    <message>
        <source>the order journal %1 cannot be written by this user; nothing was changed%2</source>
        <translation>the order journal %1 cannot be written by this user; nothing was changed%2</translation>
    </message>
    <message>
        <source>cannot open the order journal %1%2</source>
        <translation>cannot open the order journal %1%2</translation>
    </message>
    <message>
        <source>cannot write to the order journal %1; nothing was changed%2</source>
        <translation>cannot write to the order journal %1; nothing was changed%2</translation>
    </message>
    <message>
        <source>cannot read the order journal %1%2</source>
        <translation>cannot read the order journal %1%2</translation>
    </message>
    <message>
        <source>点菜记录已经关闭，这一步没有记下。</source>
        <translation>The order journal is closed; this step was not recorded.</translation>
    </message>
    <message>
        <source>加上这道菜，合计将超出可记的最大金额，所以没有加入。</source>
        <translation>With this dish the total would pass the largest amount that can be recorded, so it was not added.</translation>
    </message>
    <message>
        <source>与点菜记录的连接中断期间，这张桌的点菜已在别处结束，这一步没有记下；请回到选桌界面。</source>
        <translation>While the connection to the order journal was down, this table&apos;s order was finished elsewhere; this step was not recorded. Please go back to the tables.</translation>
    </message>
    <message>
        <source>与点菜记录的连接中断期间，这张桌的点菜有了变化，屏幕已按点菜记录更新；这一步没有记下，请再试一次。</source>
        <translation>While the connection to the order journal was down, this table&apos;s order changed, and the screen now shows it as the journal holds it; this step was not recorded. Please try again.</translation>
    </message>
    <message>
        <source>读不出本店的菜谱，现在不能点菜（以免按别的价格记账）；请检查点菜记录后再试。</source>
        <translation>The restaurant&apos;s menu cannot be read, so no order can be taken now (it might be charged at other prices); please check the order journal and try again.</translation>
    </message>
    <message>
        <source>engine=%1 不认识，只能是 sqlite 或 postgresql</source>
        <translation>engine=%1 is unknown; it can only be sqlite or postgresql</translation>
    </message>
    <message>
        <source>不认识 %1 这一项</source>
        <translation>the key %1 is unknown</translation>
    </message>
    <message>
        <source>path 必须是完整路径，而不是 %1</source>
        <translation>path must be a whole path, not %1</translation>
    </message>
    <message>
        <source>port=%1 不是 1 到 65535 之间的端口号</source>
        <translation>port=%1 is not a port number from 1 to 65535</translation>
    </message>
    <message>
        <source>设置文件 %1 的 [journal] 部分有误：%2。改正之前无法点菜；可以用 quorin-journal 命令重新设置。</source>
        <translation>The [journal] part of the setting file %1 is wrong: %2. No order can be taken until it is corrected; the quorin-journal command sets it again.</translation>
    </message>
    <message>
        <source>这台机器上的另一个点菜程序</source>
        <translation>another Quorin on this machine</translation>
    </message>
    <message>
        <source>Journal: %1</source>
        <translation>Journal: %1</translation>
    </message>
    <message>
        <source>not a file</source>
        <translation>not a file</translation>
    </message>
    <message>
        <source>%1 was moved or replaced</source>
        <translation>%1 was moved or replaced</translation>
    </message>
    <message>
        <source>%1 was removed or replaced while open</source>
        <translation>%1 was removed or replaced while open</translation>
    </message>
    <message>
        <source>%1 is locked by a process that did not write its name</source>
        <translation>%1 is locked by a process that did not write its name</translation>
    </message>
    <message>
        <source>%1 is locked by process %2 on %3</source>
        <translation>%1 is locked by process %2 on %3</translation>
    </message>
    <message>
        <source>Qt&apos;s PostgreSQL driver (Debian package libqt6sql6-psql) is not installed</source>
        <translation>Qt&apos;s PostgreSQL driver (Debian package libqt6sql6-psql) is not installed</translation>
    </message>
    <message>
        <source>the server did not say whether this user may write</source>
        <translation>the server did not say whether this user may write</translation>
    </message>
    <message>
        <source>the database is read-only</source>
        <translation>the database is read-only</translation>
    </message>
    <message>
        <source>user %1 may not add orders to quorin_order and quorin_event</source>
        <translation>user %1 may not add orders to quorin_order and quorin_event</translation>
    </message>
    <message>
        <source>user %1 does not own the journal&apos;s tables, and so cannot bring them up to this version; start Quorin on it once as their owner</source>
        <translation>user %1 does not own the journal&apos;s tables, and so cannot bring them up to this version; start Quorin on it once as their owner</translation>
    </message>
    <message>
        <source>table %1 is locked by another session</source>
        <translation>table %1 is locked by another session</translation>
    </message>
    <message>
        <source>table %1 is locked by &quot;%2&quot; (server process %3)</source>
        <translation>table %1 is locked by &quot;%2&quot; (server process %3)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot name a site: a site&apos;s name is 1 to 64 visible characters, without a blank at either end</source>
        <translation>&quot;%1&quot; cannot name a site: a site&apos;s name is 1 to 64 visible characters, without a blank at either end</translation>
    </message>
    <message>
        <source>the journal %1 already records the orders of site %2, and a site is named once</source>
        <translation>the journal %1 already records the orders of site %2, and a site is named once</translation>
    </message>
    <message>
        <source>the journal %1 holds orders of an unnamed site (a lone restaurant); give the site a journal of its own</source>
        <translation>the journal %1 holds orders of an unnamed site (a lone restaurant); give the site a journal of its own</translation>
    </message>
    <message>
        <source>the journal %1 holds orders of site %2</source>
        <translation>the journal %1 holds orders of site %2</translation>
    </message>
    <message>
        <source>the menu sends dishes to station &quot;%1&quot;, which the journal does not have; add it first with quorin-menu stations add</source>
        <translation>the menu sends dishes to station &quot;%1&quot;, which the journal does not have; add it first with quorin-menu stations add</translation>
    </message>
    <message>
        <source>order %1 is not in the journal; its kitchen tickets were not written</source>
        <translation>order %1 is not in the journal; its kitchen tickets were not written</translation>
    </message>
    <message>
        <source>dishes of the menu go to station &quot;%1&quot;; send them elsewhere first (quorin-menu route, or the menu&apos;s CSV file)</source>
        <translation>dishes of the menu go to station &quot;%1&quot;; send them elsewhere first (quorin-menu route, or the menu&apos;s CSV file)</translation>
    </message>
</context>
<context>
    <name>KitchenNotices</name>
    <message>
        <source>%1的%2单已由备用打印机打出，单上印着“备用”。%2的打印机没有打出：%3</source>
        <translation>The %2 ticket of %1 was printed on the backup printer, marked BACKUP. The %2 printer did not print it: %3</translation>
    </message>
    <message>
        <source>%1的%2单还没有打出：%3
打印机好了以后，这张单会自动打出。</source>
        <translation>The %2 ticket of %1 has not printed yet: %3
It will print by itself once the printer is ready.</translation>
    </message>
    <message>
        <source>%1的%2单可能没有打出：%3
请到厨房看一下；没有打出的话，请店长补打，不要再点一次菜。</source>
        <translation>The %2 ticket of %1 may not have printed: %3
Please look in the kitchen; if it did not print, ask the manager to print it again. Do not order the dishes again.</translation>
    </message>
</context>
<context>
    <name>KitchenTicketOptions</name>
    <message>
        <source>List the period&apos;s kitchen tickets that did not print, wait, or may not have printed.</source>
        <translation>List the period&apos;s kitchen tickets that did not print, wait, or may not have printed.</translation>
    </message>
    <message>
        <source>Send this kitchen ticket to its station&apos;s printer again, marked 补打.</source>
        <translation>Send this kitchen ticket to its station&apos;s printer again, marked REPRINT.</translation>
    </message>
    <message>
        <source>TICKET</source>
        <translation>TICKET</translation>
    </message>
    <message>
        <source>Print a test ticket on this station&apos;s printer and its backup, or on the network receipt printer at HOST[:PORT], recording nothing.</source>
        <translation>Print a test ticket on this station&apos;s printer and its backup, or on the network receipt printer at HOST[:PORT], recording nothing.</translation>
    </message>
    <message>
        <source>STATION</source>
        <translation>STATION</translation>
    </message>
    <message>
        <source>--unprinted-tickets lists the period&apos;s kitchen tickets that did not print, wait
for their printer, or may have reached it without its proof that they printed:
each with its number, its order&apos;s (as --reprint takes it), when it was written,
its table and station, what became of it, and the printer and the reason of
its latest try. --reprint-ticket TICKET sends that ticket to its station&apos;s
printer again at once, marked &quot;补打&quot;, and records it in the ticket&apos;s history:
exit status 0 when it printed, 1 when it waits for its printer (it then goes by
itself once the printer is ready) or may not have printed; 2 for a number
that is no ticket. --test-ticket STATION prints a test ticket (试打) on the
station&apos;s printer and on its backup, and says what each answered;
--test-ticket HOST[:PORT] tries a network receipt printer that no station has
yet, on 58 mm paper. A test ticket is recorded nowhere.</source>
        <translation>--unprinted-tickets lists the period&apos;s kitchen tickets that did not print, wait
for their printer, or may have reached it without its proof that they printed:
each with its number, its order&apos;s (as --reprint takes it), when it was written,
its table and station, what became of it, and the printer and the reason of
its latest try. --reprint-ticket TICKET sends that ticket to its station&apos;s
printer again at once, marked &quot;REPRINT&quot;, and records it in the ticket&apos;s history:
exit status 0 when it printed, 1 when it waits for its printer (it then goes by
itself once the printer is ready) or may not have printed; 2 for a number
that is no ticket. --test-ticket STATION prints a test ticket (TEST) on the
station&apos;s printer and on its backup, and says what each answered;
--test-ticket HOST[:PORT] tries a network receipt printer that no station has
yet, on 58 mm paper. A test ticket is recorded nowhere.</translation>
    </message>
    <message>
        <source>--unprinted-tickets, --reprint-ticket and --test-ticket each do something of their own; give one</source>
        <translation>--unprinted-tickets, --reprint-ticket and --test-ticket each do something of their own; give one</translation>
    </message>
    <message>
        <source>--unprinted-tickets goes with --day, --from, --to and --journal alone, not with --%1</source>
        <translation>--unprinted-tickets goes with --day, --from, --to and --journal alone, not with --%1</translation>
    </message>
    <message>
        <source>--%1 goes with --journal alone, not with --%2</source>
        <translation>--%1 goes with --journal alone, not with --%2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no ticket&apos;s number</source>
        <translation>&quot;%1&quot; is no ticket&apos;s number</translation>
    </message>
    <message>
        <source>--test-ticket needs a station&apos;s name or a printer&apos;s HOST[:PORT]</source>
        <translation>--test-ticket needs a station&apos;s name or a printer&apos;s HOST[:PORT]</translation>
    </message>
    <message>
        <source>ticket %1 (order %2, table %3, %4)</source>
        <translation>ticket %1 (order %2, table %3, %4)</translation>
    </message>
    <message>
        <source>waits to be sent</source>
        <translation>waits to be sent</translation>
    </message>
    <message>
        <source>sent to %1, no proof yet that it printed</source>
        <translation>sent to %1, no proof yet that it printed</translation>
    </message>
    <message>
        <source>sent to the backup %1, no proof yet that it printed</source>
        <translation>sent to the backup %1, no proof yet that it printed</translation>
    </message>
    <message>
        <source>%1; its own printer: %2</source>
        <translation>%1; its own printer: %2</translation>
    </message>
    <message>
        <source>did not print, waits for its printer</source>
        <translation>did not print, waits for its printer</translation>
    </message>
    <message>
        <source>may not have printed (outcome unknown), never sent again by itself</source>
        <translation>may not have printed (outcome unknown), never sent again by itself</translation>
    </message>
    <message>
        <source>asked for again, waits to be sent</source>
        <translation>asked for again, waits to be sent</translation>
    </message>
    <message>
        <source>asked for again, did not print, waits for its printer</source>
        <translation>asked for again, did not print, waits for its printer</translation>
    </message>
    <message>
        <source>printed</source>
        <translation>printed</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>%1; %2: %3</source>
        <translation>%1; %2: %3</translation>
    </message>
    <message>
        <source>cannot read the kitchen&apos;s tickets in the journal %1; it was not changed%2</source>
        <translation>cannot read the kitchen&apos;s tickets in the journal %1; it was not changed%2</translation>
    </message>
    <message>
        <source>Kitchen tickets that did not print:
</source>
        <translation>Kitchen tickets that did not print:
</translation>
    </message>
    <message>
        <source>  Ticket %1, order %2, %3, table %4, %5: %6
</source>
        <translation>  Ticket %1, order %2, %3, table %4, %5: %6
</translation>
    </message>
    <message>
        <source>  none
</source>
        <translation>  none
</translation>
    </message>
    <message>
        <source>the list of kitchen tickets</source>
        <translation>the list of kitchen tickets</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>not valid UTF-8; save the file as CSV in UTF-8</source>
        <translation>not valid UTF-8; save the file as CSV in UTF-8</translation>
    </message>
    <message>
        <source>the %1 holds a line break or another control character</source>
        <translation>the %1 holds a line break or another control character</translation>
    </message>
    <message>
        <source>the %1 holds %2, which turns the direction of the text</source>
        <translation>the %1 holds %2, which turns the direction of the text</translation>
    </message>
    <message>
        <source>the %1 holds %2, which cannot be seen</source>
        <translation>the %1 holds %2, which cannot be seen</translation>
    </message>
    <message>
        <source>the price is empty</source>
        <translation>the price is empty</translation>
    </message>
    <message>
        <source>the price %1 is not a whole number of yuan (digits 0-9 only)</source>
        <translation>the price %1 is not a whole number of yuan (digits 0-9 only)</translation>
    </message>
    <message>
        <source>the price %1 is out of range (0 to %2)</source>
        <translation>the price %1 is out of range (0 to %2)</translation>
    </message>
    <message>
        <source>the tab title is empty</source>
        <translation>the tab title is empty</translation>
    </message>
    <message>
        <source>tab title</source>
        <translation>tab title</translation>
    </message>
    <message>
        <source>tab %1 appears again after another tab (it starts at line %2); keep a tab&apos;s dishes together</source>
        <translation>tab %1 appears again after another tab (it starts at line %2); keep a tab&apos;s dishes together</translation>
    </message>
    <message>
        <source>a sixth tab, %1; the menu has five tabs</source>
        <translation>a sixth tab, %1; the menu has five tabs</translation>
    </message>
    <message>
        <source>the dish name is empty</source>
        <translation>the dish name is empty</translation>
    </message>
    <message>
        <source>dish name</source>
        <translation>dish name</translation>
    </message>
    <message>
        <source>dish %1 is listed twice in tab %2 (first at line %3)</source>
        <translation>dish %1 is listed twice in tab %2 (first at line %3)</translation>
    </message>
    <message>
        <source>炒菜类</source>
        <translation>Wok</translation>
    </message>
    <message>
        <source>杭州小笼包</source>
        <translation>Xiaolongbao</translation>
    </message>
    <message>
        <source>干拌面 </source>
        <translation>Dry noodles </translation>
    </message>
    <message>
        <source>蒸饺</source>
        <translation>Dumplings</translation>
    </message>
    <message>
        <source>小吃类</source>
        <translation>Snack</translation>
    </message>
    <message>
        <source>家长豆腐</source>
        <translation>Home-style tofu</translation>
    </message>
    <message>
        <source>宫保鸡丁</source>
        <translation>Kung Pao chicken</translation>
    </message>
    <message>
        <source>鱼香肉丝</source>
        <translation>Yu-Shiang pork</translation>
    </message>
    <message>
        <source>汤 类</source>
        <translation>Soup</translation>
    </message>
    <message>
        <source>西湖牛肉羹</source>
        <translation>West Lake beef soup</translation>
    </message>
    <message>
        <source>紫菜汤</source>
        <translation>Seaweed soup</translation>
    </message>
    <message>
        <source>鸡蛋汤</source>
        <translation>Egg drop soup</translation>
    </message>
    <message>
        <source>主食类</source>
        <translation>Staple</translation>
    </message>
    <message>
        <source>米饭</source>
        <translation>Rice</translation>
    </message>
    <message>
        <source>馒头</source>
        <translation>Steamed bun</translation>
    </message>
    <message>
        <source>面条</source>
        <translation>Noodles</translation>
    </message>
    <message>
        <source>其他类</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>餐具</source>
        <translation>Tableware</translation>
    </message>
    <message>
        <source>the file is larger than %1 bytes, the most a menu file may hold</source>
        <translation>the file is larger than %1 bytes, the most a menu file may hold</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>the first line must be the header %1</source>
        <translation>the first line must be the header %1</translation>
    </message>
    <message>
        <source>the file lists no dish</source>
        <translation>the file lists no dish</translation>
    </message>
    <message>
        <source>a column is missing: %1 of %2 (%3)</source>
        <translation>a column is missing: %1 of %2 (%3)</translation>
    </message>
    <message>
        <source>an extra column: %1 where %2 are expected (%3)</source>
        <translation>an extra column: %1 where %2 are expected (%3)</translation>
    </message>
    <message>
        <source>the station is blank; leave it empty for a dish that goes to no station</source>
        <translation>the station is blank; leave it empty for a dish that goes to no station</translation>
    </message>
    <message>
        <source>a station&apos;s name may not be blank</source>
        <translation>a station&apos;s name may not be blank</translation>
    </message>
    <message>
        <source>station</source>
        <translation>station</translation>
    </message>
    <message>
        <source>a station&apos;s name is at most %1 characters; it heads each of its tickets</source>
        <translation>a station&apos;s name is at most %1 characters; it heads each of its tickets</translation>
    </message>
</context>
<context>
    <name>MenuCommand</name>
    <message>
        <source>the CSV file</source>
        <translation>the CSV file</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>no command given</translation>
    </message>
    <message>
        <source>%1 is not a command here</source>
        <translation>%1 is not a command here</translation>
    </message>
    <message>
        <source>%1 was given an empty file name</source>
        <translation>%1 was given an empty file name</translation>
    </message>
    <message>
        <source>%1: %2; the menu was not changed</source>
        <translation>%1: %2; the menu was not changed</translation>
    </message>
    <message>
        <source>%1; the menu was not changed</source>
        <translation>%1; the menu was not changed</translation>
    </message>
    <message>
        <source>The menu of %1 now holds %2 dishes from %3.</source>
        <translation>The menu of %1 now holds %2 dishes from %3.</translation>
    </message>
    <message>
        <source>The menu of %1 is the delivered one again.</source>
        <translation>The menu of %1 is the delivered one again.</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>cannot write the menu to standard output</source>
        <translation>cannot write the menu to standard output</translation>
    </message>
    <message>
        <source>export [FILE] | import FILE | reset | stations [add|remove|printer|backup ...] | route TAB [DISH] STATION</source>
        <translation>export [FILE] | import FILE | reset | stations [add|remove|printer|backup ...] | route TAB [DISH] STATION</translation>
    </message>
    <message>
        <source>export, import, reset, stations or route</source>
        <translation>export, import, reset, stations or route</translation>
    </message>
    <message>
        <source>the printer&apos;s roll: 58 or 80 (mm; 80 unless given)</source>
        <translation>the printer&apos;s roll: 58 or 80 (mm; 80 unless given)</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>send the ticket drawn as an image, for a printer without Chinese</source>
        <translation>send the ticket drawn as an image, for a printer without Chinese</translation>
    </message>
    <message>
        <source>print through the CUPS queue QUEUE instead</source>
        <translation>print through the CUPS queue QUEUE instead</translation>
    </message>
    <message>
        <source>queue</source>
        <translation>queue</translation>
    </message>
    <message>
        <source>route to no station; or, for a backup, have none</source>
        <translation>route to no station; or, for a backup, have none</translation>
    </message>
    <message>
        <source>the dish goes where its tab goes</source>
        <translation>the dish goes where its tab goes</translation>
    </message>
    <message>
        <source>--paper, --image and --cups belong to stations printer and stations backup</source>
        <translation>--paper, --image and --cups belong to stations printer and stations backup</translation>
    </message>
    <message>
        <source>--none belongs to route and stations backup</source>
        <translation>--none belongs to route and stations backup</translation>
    </message>
    <message>
        <source>--as-tab belongs to route</source>
        <translation>--as-tab belongs to route</translation>
    </message>
    <message>
        <source>Shows and changes the restaurant&apos;s menu: five tabs of dishes with their prices in whole
yuan, kept in the order journal that this terminal uses, so that every terminal sharing
it shows the same menu. A changed menu shows on the next ordering screen that opens;
orders already taken keep the names and prices they were taken with.

Commands:
  export [FILE]  write the menu as CSV to FILE (standard output without FILE or with -)
  import FILE    check FILE (- for standard input) whole, then replace the menu with it;
                 on any fault nothing changes and the faulty line is named
  reset          bring back the delivered menu (routed to no station)
  stations       list the kitchen stations, their printers and what goes to each
  stations add NAME...     set up kitchen stations (热菜, 冷菜, 面点, 酒水)
  stations remove NAME...  remove stations that no dish goes to any more
  stations printer NAME HOST[:PORT] [--paper 58|80] [--image]
  stations printer NAME --cups QUEUE
                 the station&apos;s printer: a network receipt printer (port 9100 unless
                 given; Chinese text, or the ticket drawn as an image with --image)
                 or a CUPS queue
  stations backup NAME (HOST[:PORT] | --cups QUEUE | --none) [--paper 58|80] [--image]
                 the printer that prints the station&apos;s tickets when its own cannot
  route TAB STATION | route TAB --none
                 send a tab&apos;s dishes to a station, or to none
  route TAB DISH STATION | route TAB DISH --none | route TAB DISH --as-tab
                 send one dish elsewhere than its tab, or where its tab goes again
The CSV file is UTF-8 (written with a byte order mark) with the header line
tab,dish,price and one line per dish, the tabs in the order shown (at most five), prices
as whole numbers. A name that a spreadsheet would take for a formula (it starts with =,
+, -, @, a tab or a carriage return) or for a number, a date or a time that it would
save again in its own way (007, 1/2, 12:30), or that starts with an apostrophe, is
written after an apostrophe, which keeps it text; import takes that apostrophe away.
For example:

  quorin-menu export &gt; menu.csv
  # menu.csv:
  #   tab,dish,price
  #   炒菜类,杭州小笼包,3
  #   炒菜类,&quot;干拌面 &quot;,4
  #   汤 类,西湖牛肉羹,15
  quorin-menu import menu.csv

Once a dish goes to a station, the file has a fourth column, station: the station the
dish goes to, empty for none (tab,dish,price,station). A file without it keeps the
stations of the dishes it still lists; a station the file names must be set up first.

  quorin-menu stations add 热菜 酒水
  quorin-menu stations printer 热菜 192.168.1.50 --paper 80
  quorin-menu stations backup 热菜 192.168.1.51:9100
  quorin-menu stations printer 酒水 --cups Bar
  quorin-menu route 炒菜类 热菜
  quorin-menu route 其他类 餐具 --none</source>
        <translation>Shows and changes the restaurant&apos;s menu: five tabs of dishes with their prices in whole
yuan, kept in the order journal that this terminal uses, so that every terminal sharing
it shows the same menu. A changed menu shows on the next ordering screen that opens;
orders already taken keep the names and prices they were taken with.

Commands:
  export [FILE]  write the menu as CSV to FILE (standard output without FILE or with -)
  import FILE    check FILE (- for standard input) whole, then replace the menu with it;
                 on any fault nothing changes and the faulty line is named
  reset          bring back the delivered menu (routed to no station)
  stations       list the kitchen stations, their printers and what goes to each
  stations add NAME...     set up kitchen stations (Hot, Cold, Pastry, Drinks)
  stations remove NAME...  remove stations that no dish goes to any more
  stations printer NAME HOST[:PORT] [--paper 58|80] [--image]
  stations printer NAME --cups QUEUE
                 the station&apos;s printer: a network receipt printer (port 9100 unless
                 given; Chinese text, or the ticket drawn as an image with --image)
                 or a CUPS queue
  stations backup NAME (HOST[:PORT] | --cups QUEUE | --none) [--paper 58|80] [--image]
                 the printer that prints the station&apos;s tickets when its own cannot
  route TAB STATION | route TAB --none
                 send a tab&apos;s dishes to a station, or to none
  route TAB DISH STATION | route TAB DISH --none | route TAB DISH --as-tab
                 send one dish elsewhere than its tab, or where its tab goes again
The CSV file is UTF-8 (written with a byte order mark) with the header line
tab,dish,price and one line per dish, the tabs in the order shown (at most five), prices
as whole numbers. A name that a spreadsheet would take for a formula (it starts with =,
+, -, @, a tab or a carriage return) or for a number, a date or a time that it would
save again in its own way (007, 1/2, 12:30), or that starts with an apostrophe, is
written after an apostrophe, which keeps it text; import takes that apostrophe away.
For example:

  quorin-menu export &gt; menu.csv
  # menu.csv:
  #   tab,dish,price
  #   Wok,Xiaolongbao,3
  #   Wok,&quot;Dry noodles &quot;,4
  #   Soup,West Lake beef soup,15
  quorin-menu import menu.csv

Once a dish goes to a station, the file has a fourth column, station: the station the
dish goes to, empty for none (tab,dish,price,station). A file without it keeps the
stations of the dishes it still lists; a station the file names must be set up first.

  quorin-menu stations add Hot Drinks
  quorin-menu stations printer Hot 192.168.1.50 --paper 80
  quorin-menu stations backup Hot 192.168.1.51:9100
  quorin-menu stations printer Drinks --cups Bar
  quorin-menu route Wok Hot
  quorin-menu route Other Tableware --none</translation>
    </message>
    <message>
        <source>station &quot;%1&quot; is not set up; add it first with quorin-menu stations add</source>
        <translation>station &quot;%1&quot; is not set up; add it first with quorin-menu stations add</translation>
    </message>
    <message>
        <source>stations %1 is not a command here</source>
        <translation>stations %1 is not a command here</translation>
    </message>
    <message>
        <source>No kitchen station is set up: no order goes to a kitchen printer.</source>
        <translation>No kitchen station is set up: no order goes to a kitchen printer.</translation>
    </message>
    <message>
        <source>the stations</source>
        <translation>the stations</translation>
    </message>
    <message>
        <source>%1
  printer: %2
  backup: %3
  dishes: %4
</source>
        <translation>%1
  printer: %2
  backup: %3
  dishes: %4
</translation>
    </message>
    <message>
        <source>none</source>
        <translation>none</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2</source>
        <translation>&quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Stations of %1: %2.</source>
        <translation>Stations of %1: %2.</translation>
    </message>
    <message>
        <source>there is no station &quot;%1&quot;; nothing was changed</source>
        <translation>there is no station &quot;%1&quot;; nothing was changed</translation>
    </message>
    <message>
        <source>there is no station &quot;%1&quot;; add it first with quorin-menu stations add</source>
        <translation>there is no station &quot;%1&quot;; add it first with quorin-menu stations add</translation>
    </message>
    <message>
        <source>give the printer&apos;s host, or --cups QUEUE%1</source>
        <translation>give the printer&apos;s host, or --cups QUEUE%1</translation>
    </message>
    <message>
        <source>, or --none</source>
        <translation>, or --none</translation>
    </message>
    <message>
        <source>--none takes no --paper or --image</source>
        <translation>--none takes no --paper or --image</translation>
    </message>
    <message>
        <source>The backup printer of %2 in %1 is now %3.</source>
        <translation>The backup printer of %2 in %1 is now %3.</translation>
    </message>
    <message>
        <source>The printer of %2 in %1 is now %3.</source>
        <translation>The printer of %2 in %1 is now %3.</translation>
    </message>
    <message>
        <source>%1; the stations were not changed</source>
        <translation>%1; the stations were not changed</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot name a CUPS queue</source>
        <translation>&quot;%1&quot; cannot name a CUPS queue</translation>
    </message>
    <message>
        <source>a CUPS queue prints on its own paper: --paper and --image are for a network printer</source>
        <translation>a CUPS queue prints on its own paper: --paper and --image are for a network printer</translation>
    </message>
    <message>
        <source>--paper is 58 or 80, not &quot;%1&quot;</source>
        <translation>--paper is 58 or 80, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>CUPS queue %1</source>
        <translation>CUPS queue %1</translation>
    </message>
    <message>
        <source>%1:%2, %3 mm, %4</source>
        <translation>%1:%2, %3 mm, %4</translation>
    </message>
    <message>
        <source>drawn as an image</source>
        <translation>drawn as an image</translation>
    </message>
    <message>
        <source>Chinese text</source>
        <translation>Chinese text</translation>
    </message>
    <message>
        <source>route TAB [DISH] STATION, route TAB [DISH] --none or route TAB DISH --as-tab</source>
        <translation>route TAB [DISH] STATION, route TAB [DISH] --none or route TAB DISH --as-tab</translation>
    </message>
    <message>
        <source>an empty station; route TAB [DISH] --none sends dishes to none</source>
        <translation>an empty station; route TAB [DISH] --none sends dishes to none</translation>
    </message>
    <message>
        <source>the menu has no tab &quot;%1&quot;; nothing was changed</source>
        <translation>the menu has no tab &quot;%1&quot;; nothing was changed</translation>
    </message>
    <message>
        <source>tab &quot;%1&quot; has no dish &quot;%2&quot;; nothing was changed</source>
        <translation>tab &quot;%1&quot; has no dish &quot;%2&quot;; nothing was changed</translation>
    </message>
    <message>
        <source>%1; nothing was changed</source>
        <translation>%1; nothing was changed</translation>
    </message>
    <message>
        <source>The dishes of %1</source>
        <translation>The dishes of %1</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>no station</source>
        <translation>no station</translation>
    </message>
    <message>
        <source>where the tab goes (%1)</source>
        <translation>where the tab goes (%1)</translation>
    </message>
    <message>
        <source>%1 now go to %2.</source>
        <translation>%1 now go to %2.</translation>
    </message>
    <message>
        <source>%1 now goes to %2.</source>
        <translation>%1 now goes to %2.</translation>
    </message>
    <message>
        <source>tickets of station &quot;%1&quot; still wait for its printer (%2 of them), and would never print once it is gone; let them print first (quorin-report --unprinted-tickets lists them). Nothing was changed</source>
        <translation>tickets of station &quot;%1&quot; still wait for its printer (%2 of them), and would never print once it is gone; let them print first (quorin-report --unprinted-tickets lists them). Nothing was changed</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>知道了</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>OperatorCredentials</name>
    <message>
        <source>%1，修复之前无法登录。请告诉管理这台终端的人。</source>
        <translation>%1; nobody can log in until it is repaired. Please tell whoever looks after this terminal.</translation>
    </message>
    <message>
        <source>无法为登录设置文件 %1 创建文件夹</source>
        <translation>The folder for the login setting file %1 cannot be made</translation>
    </message>
    <message>
        <source>无法写入登录设置文件 %1（磁盘可能满了）</source>
        <translation>The login setting file %1 cannot be written (the disk may be full)</translation>
    </message>
    <message>
        <source>登录设置 %1 不是可读的文件</source>
        <translation>The login setting %1 is not a file that can be read</translation>
    </message>
    <message>
        <source>无法读取登录设置文件 %1</source>
        <translation>The login setting file %1 cannot be read</translation>
    </message>
    <message>
        <source>登录设置文件 %1 已损坏</source>
        <translation>The login setting file %1 is damaged</translation>
    </message>
    <message>
        <source>登录设置文件 %1 不属于当前用户</source>
        <translation>The login setting file %1 belongs to another user</translation>
    </message>
    <message>
        <source>登录设置文件 %1 可被其他用户修改</source>
        <translation>The login setting file %1 can be changed by other users</translation>
    </message>
    <message>
        <source>内存不足，无法核对密码（需要约 %1 兆字节）。请关闭其他程序后再试。</source>
        <translation>Not enough memory to check the password (it needs about %1 MiB). Please close other programs and try again.</translation>
    </message>
    <message>
        <source>set the login again with quorin-credentials</source>
        <translation>set the login again with quorin-credentials</translation>
    </message>
    <message>
        <source>cannot create the folder of %1</source>
        <translation>cannot create the folder of %1</translation>
    </message>
    <message>
        <source>cannot write %1 (the disk is full or the folder is not writable)</source>
        <translation>cannot write %1 (the disk is full or the folder is not writable)</translation>
    </message>
    <message>
        <source>%1 is not a readable file: remove it, then %2</source>
        <translation>%1 is not a readable file: remove it, then %2</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 cannot be read: %2</translation>
    </message>
    <message>
        <source>%1 is damaged: %2</source>
        <translation>%1 is damaged: %2</translation>
    </message>
    <message>
        <source>%1 belongs to another user: as the user who runs Quorin, %2</source>
        <translation>%1 belongs to another user: as the user who runs Quorin, %2</translation>
    </message>
    <message>
        <source>%1 may be changed by other users: run chmod 600 %1, or %2</source>
        <translation>%1 may be changed by other users: run chmod 600 %1, or %2</translation>
    </message>
    <message>
        <source>the password check needs about %1 MiB of memory, which could not be had</source>
        <translation>the password check needs about %1 MiB of memory, which could not be had</translation>
    </message>
</context>
<context>
    <name>PrintProblem</name>
    <message>
        <source>请看看打印机是否开着、有没有纸；还是不行，就换一台打印机，或者告诉管理这台终端的人。</source>
        <translation>Please see that the printer is on and has paper; if it still fails, choose another printer, or tell whoever looks after this terminal.</translation>
    </message>
    <message>
        <source>请换一台打印机再打印，或者告诉管理这台终端的人。</source>
        <translation>Please print on another printer, or tell whoever looks after this terminal.</translation>
    </message>
    <message>
        <source>请再打印一次；还是不行，就告诉管理这台终端的人。</source>
        <translation>Please print again; if it still fails, tell whoever looks after this terminal.</translation>
    </message>
    <message>
        <source>请换一个文件夹或文件名再存，或者告诉管理这台终端的人。</source>
        <translation>Please save it in another folder or under another name, or tell whoever looks after this terminal.</translation>
    </message>
    <message>
        <source>请告诉管理这台终端的人。</source>
        <translation>Please tell whoever looks after this terminal.</translation>
    </message>
    <message>
        <source>既没有选打印机，也没有选文件</source>
        <translation>neither a printer nor a file was chosen</translation>
    </message>
    <message>
        <source>没能做出要打印的页面</source>
        <translation>the pages to print could not be made</translation>
    </message>
    <message>
        <source>文件无法写入</source>
        <translation>the file cannot be written</translation>
    </message>
    <message>
        <source>文件没有写完，磁盘可能满了</source>
        <translation>the file was not written whole; the disk may be full</translation>
    </message>
    <message>
        <source>连不上打印系统</source>
        <translation>the print system cannot be reached</translation>
    </message>
    <message>
        <source>打印系统 %1 秒内没有回答</source>
        <translation>the print system did not answer within %1 seconds</translation>
    </message>
    <message>
        <source>打印系统没有回答</source>
        <translation>the print system did not answer</translation>
    </message>
    <message>
        <source>打印机 %1 不存在</source>
        <translation>there is no printer %1</translation>
    </message>
    <message>
        <source>打印机 %1 不接受打印任务</source>
        <translation>the printer %1 does not accept jobs</translation>
    </message>
    <message>
        <source>打印机 %1 已暂停</source>
        <translation>the printer %1 is paused</translation>
    </message>
    <message>
        <source>没有在打印机 %1 上打印的权限</source>
        <translation>there is no permission to print on the printer %1</translation>
    </message>
    <message>
        <source>打印机 %1 没有接受打印任务</source>
        <translation>the printer %1 did not accept the job</translation>
    </message>
    <message>
        <source>账单没有打印出来：打印机 %1 停下了%2</source>
        <translation>The bill did not print: the printer %1 stopped %2</translation>
    </message>
    <message>
        <source>账单没有打印出来：打印机 %1 上的%2被取消了</source>
        <translation>The bill did not print: %2 on the printer %1 was cancelled</translation>
    </message>
    <message>
        <source>账单没有打印出来：打印机 %1 放弃了%2</source>
        <translation>The bill did not print: the printer %1 gave up %2</translation>
    </message>
    <message>
        <source>账单还没有打印出来：打印机 %1 已暂停，%2在等待</source>
        <translation>The bill has not printed yet: the printer %1 is paused, and %2 waits</translation>
    </message>
    <message>
        <source>账单还没有打印出来：%2在打印机 %1 上过了 %3 秒还在排队</source>
        <translation>The bill has not printed yet: %2 is still queued on the printer %1 after %3 seconds</translation>
    </message>
    <message>
        <source>账单还没有打印出来：%2在打印机 %1 上过了 %3 秒还没有打完</source>
        <translation>The bill has not printed yet: %2 is still printing on the printer %1 after %3 seconds</translation>
    </message>
    <message>
        <source>账单可能没有打印出来：问不到打印机 %1 上的%2怎么样了</source>
        <translation>The bill may not have printed: the printer %1 cannot be asked what became of %2</translation>
    </message>
    <message>
        <source>厨房打印机不接受连接</source>
        <translation>the kitchen printer refuses the connection</translation>
    </message>
    <message>
        <source>连不上厨房打印机</source>
        <translation>the kitchen printer cannot be reached</translation>
    </message>
    <message>
        <source>厨房打印机不回答</source>
        <translation>the kitchen printer does not answer</translation>
    </message>
    <message>
        <source>连上的不像是小票打印机</source>
        <translation>what answered does not look like a receipt printer</translation>
    </message>
    <message>
        <source>厨房打印机没纸了</source>
        <translation>the kitchen printer is out of paper</translation>
    </message>
    <message>
        <source>厨房打印机的盖子开着</source>
        <translation>the kitchen printer&apos;s cover is open</translation>
    </message>
    <message>
        <source>厨房打印机暂停了</source>
        <translation>the kitchen printer is paused</translation>
    </message>
    <message>
        <source>厨房打印机在打印中断开了，不知道这张单打出来没有</source>
        <translation>the kitchen printer went away while printing; whether the ticket printed is not known</translation>
    </message>
    <message>
        <source>厨房打印机打到一半停了（没纸或开了盖），不知道这张单打全没有</source>
        <translation>the kitchen printer stopped halfway (out of paper or its cover open); whether the whole ticket printed is not known</translation>
    </message>
    <message>
        <source>厨房打印机没有回答是否打完，不知道这张单打出来没有</source>
        <translation>the kitchen printer did not say whether it had finished; whether the ticket printed is not known</translation>
    </message>
    <message>
        <source>打印系统取消了厨房单</source>
        <translation>the print system cancelled the kitchen ticket</translation>
    </message>
    <message>
        <source>厨房单 %1 秒后还在打印队列里，不知道会不会打出来</source>
        <translation>the kitchen ticket is still in the print queue after %1 seconds; whether it will print is not known</translation>
    </message>
    <message>
        <source>发送厨房单的终端在打印机回答之前停了，不知道这张单打出来没有</source>
        <translation>the terminal that sent the kitchen ticket stopped before the printer answered; whether the ticket printed is not known</translation>
    </message>
    <message>
        <source>这个厨房档口还没有设打印机</source>
        <translation>this kitchen station has no printer set yet</translation>
    </message>
    <message>
        <source>账本写不进去（磁盘满了或只读），厨房单没有发出</source>
        <translation>the journal cannot be written (its disk is full or read-only), so the kitchen ticket was not sent</translation>
    </message>
</context>
<context>
    <name>PrintQueue</name>
    <message>
        <source>the print system (CUPS) at %1</source>
        <translation>the print system (CUPS) at %1</translation>
    </message>
    <message>
        <source>cannot connect to %1</source>
        <translation>cannot connect to %1</translation>
    </message>
    <message>
        <source>%1 did not answer within %2 seconds</source>
        <translation>%1 did not answer within %2 seconds</translation>
    </message>
    <message>
        <source>%1 did not answer</source>
        <translation>%1 did not answer</translation>
    </message>
    <message>
        <source>%1 has no queue %2</source>
        <translation>%1 has no queue %2</translation>
    </message>
    <message>
        <source>queue %1 rejects jobs</source>
        <translation>queue %1 rejects jobs</translation>
    </message>
    <message>
        <source>queue %1 is stopped</source>
        <translation>queue %1 is stopped</translation>
    </message>
    <message>
        <source>not allowed to print on queue %1</source>
        <translation>not allowed to print on queue %1</translation>
    </message>
    <message>
        <source>queue %1 did not take the job</source>
        <translation>queue %1 did not take the job</translation>
    </message>
</context>
<context>
    <name>PrintWatch</name>
    <message>
        <source>pending</source>
        <translation>pending</translation>
    </message>
    <message>
        <source>held</source>
        <translation>held</translation>
    </message>
    <message>
        <source>processing</source>
        <translation>processing</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>cancelled</translation>
    </message>
    <message>
        <source>aborted</source>
        <translation>aborted</translation>
    </message>
    <message>
        <source>completed</source>
        <translation>completed</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>job %1 (%2) on queue %3 is %4</source>
        <translation>job %1 (%2) on queue %3 is %4</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>the queue is stopped</source>
        <translation>the queue is stopped</translation>
    </message>
    <message>
        <source>the queue is ready</source>
        <translation>the queue is ready</translation>
    </message>
</context>
<context>
    <name>PrinterAddress</name>
    <message>
        <source>&quot;%1&quot; is not a port (1 to 65535)</source>
        <translation>&quot;%1&quot; is not a port (1 to 65535)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a printer&apos;s host name or address (HOST, HOST:PORT or [IPv6]:PORT)</source>
        <translation>&quot;%1&quot; is not a printer&apos;s host name or address (HOST, HOST:PORT or [IPv6]:PORT)</translation>
    </message>
</context>
<context>
    <name>PrintoutProgram</name>
    <message>
        <source>quorin-report: cannot run its printout program %1: %2
</source>
        <translation>quorin-report: cannot run its printout program %1: %2
</translation>
    </message>
</context>
<context>
    <name>Problem</name>
    <message>
        <source>%1。%2</source>
        <translation>%1. %2</translation>
    </message>
</context>
<context>
    <name>ReportCommand</name>
    <message>
        <source>The day to report (default: today).</source>
        <translation>The day to report (default: today).</translation>
    </message>
    <message>
        <source>The first day of a range (with --to).</source>
        <translation>The first day of a range (with --to).</translation>
    </message>
    <message>
        <source>The last day of a range, included (with --from).</source>
        <translation>The last day of a range, included (with --from).</translation>
    </message>
    <message>
        <source>Write the orders as a CSV table instead of text.</source>
        <translation>Write the orders as a CSV table instead of text.</translation>
    </message>
    <message>
        <source>Write the dishes sold as a CSV table instead of text.</source>
        <translation>Write the dishes sold as a CSV table instead of text.</translation>
    </message>
    <message>
        <source>Write the number and amount of the orders in each state as a CSV table instead of text.</source>
        <translation>Write the number and amount of the orders in each state as a CSV table instead of text.</translation>
    </message>
    <message>
        <source>Read this journal instead of the terminal&apos;s own: a file, or postgresql://USER@HOST:PORT/DATABASE.</source>
        <translation>Read this journal instead of the terminal&apos;s own: a file, or postgresql://USER@HOST:PORT/DATABASE.</translation>
    </message>
    <message>
        <source>JOURNAL</source>
        <translation>JOURNAL</translation>
    </message>
    <message>
        <source>Give each site&apos;s orders and takings too; a CSV table gets a site column in front.</source>
        <translation>Give each site&apos;s orders and takings too; a CSV table gets a site column in front.</translation>
    </message>
    <message>
        <source>unexpected argument %1; see --help</source>
        <translation>unexpected argument %1; see --help</translation>
    </message>
    <message>
        <source>--csv, --csv-dishes and --csv-totals each write a table of their own; give one</source>
        <translation>--csv, --csv-dishes and --csv-totals each write a table of their own; give one</translation>
    </message>
    <message>
        <source>a CSV table goes to standard output, and --print, --pdf, --unprinted and --reprint each do something else; give one</source>
        <translation>a CSV table goes to standard output, and --print, --pdf, --unprinted and --reprint each do something else; give one</translation>
    </message>
    <message>
        <source>--by-site splits the report and the CSV tables by site; --print, --pdf, --unprinted and --reprint give no such split</source>
        <translation>--by-site splits the report and the CSV tables by site; --print, --pdf, --unprinted and --reprint give no such split</translation>
    </message>
    <message>
        <source>--reprint finds its order by number, in any period; give no --day, --from or --to</source>
        <translation>--reprint finds its order by number, in any period; give no --day, --from or --to</translation>
    </message>
    <message>
        <source>the journal %1 stopped answering in the middle of the reprint; if the bill was printed, the journal does not say so</source>
        <translation>the journal %1 stopped answering in the middle of the reprint; if the bill was printed, the journal does not say so</translation>
    </message>
    <message>
        <source>the journal %1 stopped answering in the middle of the report; no report was written</source>
        <translation>the journal %1 stopped answering in the middle of the report; no report was written</translation>
    </message>
    <message>
        <source>cannot read the orders in the journal %1; it was not changed%2</source>
        <translation>cannot read the orders in the journal %1; it was not changed%2</translation>
    </message>
    <message>
        <source>the report</source>
        <translation>the report</translation>
    </message>
    <message>
        <source>--day cannot be combined with --from or --to</source>
        <translation>--day cannot be combined with --from or --to</translation>
    </message>
    <message>
        <source>a range needs both --from and --to</source>
        <translation>a range needs both --from and --to</translation>
    </message>
    <message>
        <source>the range ends (--to %1) before it begins (--from %2)</source>
        <translation>the range ends (--to %1) before it begins (--from %2)</translation>
    </message>
    <message>
        <source>--journal needs the name of a file or a postgresql:// address</source>
        <translation>--journal needs the name of a file or a postgresql:// address</translation>
    </message>
    <message>
        <source>--journal %1 is not an address postgresql://USER@HOST:PORT/DATABASE without a password (the password belongs in ~/.pgpass)</source>
        <translation>--journal %1 is not an address postgresql://USER@HOST:PORT/DATABASE without a password (the password belongs in ~/.pgpass)</translation>
    </message>
    <message>
        <source>--journal %1: the port is not a number from 1 to 65535</source>
        <translation>--journal %1: the port is not a number from 1 to 65535</translation>
    </message>
    <message>
        <source>there is no day %1 in the calendar</source>
        <translation>there is no day %1 in the calendar</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date written YYYY-MM-DD</source>
        <translation>&quot;%1&quot; is not a date written YYYY-MM-DD</translation>
    </message>
    <message>
        <source>%1 is not a day from %2 to %3</source>
        <translation>%1 is not a day from %2 to %3</translation>
    </message>
    <message>
        <source>Prints the takings of a day or a range of days from Quorin&apos;s order journal:
the confirmed orders (when each was opened, its table, operator, dishes and
total), their number and the takings, each dish sold with its count and
amount, and apart from them the discarded and the unfinished orders.
Amounts are whole yuan.

Days are local time. An order belongs to the day on which it was opened, even
when it was confirmed after midnight. Without --day, --from and --to the
report covers today. The journal is only read, never changed, and can be read
while Quorin runs. By default it is the terminal&apos;s own journal:
  %1

A table opened and left with nothing on it is no order, and is not counted.

--csv, --csv-dishes and --csv-totals each write one table for a spreadsheet,
one kind of line each: UTF-8 with a byte order mark, comma-separated, lines
ending in CR LF, fields quoted as RFC 4180 says, and a header line:
  --csv: order,state,opened,table,operator,dishes,count,amount
    each order, oldest first: its number, confirmed, discarded or unfinished,
    when it was opened (yyyy-MM-dd HH:mm:ss), its table and operator, its
    dishes in the order they were clicked (separated by &quot;; &quot;), their count,
    and its total (for an order not confirmed, what its dishes came to);
  --csv-dishes: dish,count,amount
    each dish sold in the confirmed orders, how many and their amount;
  --csv-totals: state,count,amount
    confirmed, discarded and unfinished: the number of such orders and their
    amount; the confirmed amount is the takings.
With --by-site each table has a column site in front, its lines grouped by
site for --csv-dishes and --csv-totals (an unnamed site is an empty field),
and --csv&apos;s order is the site&apos;s own number.
A field that a spreadsheet would take for a formula (it starts with =, +, -,
@, a tab or a carriage return) or for a number, a date or a time that it
would save again in its own way (007, 1/2, 12:30), or that starts with an
apostrophe, is written after an apostrophe, so that it stays text.

%2

%3

A chain&apos;s head office, which receives every site&apos;s orders by PostgreSQL&apos;s
logical replication, reads them with --journal postgresql://USER@HOST/DATABASE
(a socket folder as ?host=/run/postgresql; the password, if one is needed,
from ~/.pgpass, never from the address). Where the journal&apos;s sites have
names, the report names each with the time of its latest row, so that a
site that stopped sending is seen; --by-site gives each site&apos;s confirmed,
discarded and unfinished orders apart.

Exit status: 0 when the report was written; 1 when the journal is missing,
damaged, not a Quorin journal or from a newer Quorin, its server stopped
answering, or the report could not be written; 2 for wrong arguments.</source>
        <translation>Prints the takings of a day or a range of days from Quorin&apos;s order journal:
the confirmed orders (when each was opened, its table, operator, dishes and
total), their number and the takings, each dish sold with its count and
amount, and apart from them the discarded and the unfinished orders.
Amounts are whole yuan.

Days are local time. An order belongs to the day on which it was opened, even
when it was confirmed after midnight. Without --day, --from and --to the
report covers today. The journal is only read, never changed, and can be read
while Quorin runs. By default it is the terminal&apos;s own journal:
  %1

A table opened and left with nothing on it is no order, and is not counted.

--csv, --csv-dishes and --csv-totals each write one table for a spreadsheet,
one kind of line each: UTF-8 with a byte order mark, comma-separated, lines
ending in CR LF, fields quoted as RFC 4180 says, and a header line:
  --csv: order,state,opened,table,operator,dishes,count,amount
    each order, oldest first: its number, confirmed, discarded or unfinished,
    when it was opened (yyyy-MM-dd HH:mm:ss), its table and operator, its
    dishes in the order they were clicked (separated by &quot;; &quot;), their count,
    and its total (for an order not confirmed, what its dishes came to);
  --csv-dishes: dish,count,amount
    each dish sold in the confirmed orders, how many and their amount;
  --csv-totals: state,count,amount
    confirmed, discarded and unfinished: the number of such orders and their
    amount; the confirmed amount is the takings.
With --by-site each table has a column site in front, its lines grouped by
site for --csv-dishes and --csv-totals (an unnamed site is an empty field),
and --csv&apos;s order is the site&apos;s own number.
A field that a spreadsheet would take for a formula (it starts with =, +, -,
@, a tab or a carriage return) or for a number, a date or a time that it
would save again in its own way (007, 1/2, 12:30), or that starts with an
apostrophe, is written after an apostrophe, so that it stays text.

%2

%3

A chain&apos;s head office, which receives every site&apos;s orders by PostgreSQL&apos;s
logical replication, reads them with --journal postgresql://USER@HOST/DATABASE
(a socket folder as ?host=/run/postgresql; the password, if one is needed,
from ~/.pgpass, never from the address). Where the journal&apos;s sites have
names, the report names each with the time of its latest row, so that a
site that stopped sending is seen; --by-site gives each site&apos;s confirmed,
discarded and unfinished orders apart.

Exit status: 0 when the report was written; 1 when the journal is missing,
damaged, not a Quorin journal or from a newer Quorin, its server stopped
answering, or the report could not be written; 2 for wrong arguments.</translation>
    </message>
    <message>
        <source>[--day YYYY-MM-DD | --from YYYY-MM-DD --to YYYY-MM-DD] [--csv | --csv-dishes | --csv-totals | --print [PRINTER] | --pdf FILE | --unprinted | --reprint ORDER | --unprinted-tickets | --reprint-ticket TICKET | --test-ticket STATION|HOST[:PORT]] [--by-site] [--journal JOURNAL]</source>
        <translation>[--day YYYY-MM-DD | --from YYYY-MM-DD --to YYYY-MM-DD] [--csv | --csv-dishes | --csv-totals | --print [PRINTER] | --pdf FILE | --unprinted | --reprint ORDER | --unprinted-tickets | --reprint-ticket TICKET | --test-ticket STATION|HOST[:PORT]] [--by-site] [--journal JOURNAL]</translation>
    </message>
    <message>
        <source>this program does not print; quorin-report hands --print, --pdf, --reprint, --reprint-ticket and --test-ticket to its printout program</source>
        <translation>this program does not print; quorin-report hands --print, --pdf, --reprint, --reprint-ticket and --test-ticket to its printout program</translation>
    </message>
    <message>
        <source>the journal %1 stopped answering in the middle of the ticket&apos;s reprint; if it printed, the journal may not say so</source>
        <translation>the journal %1 stopped answering in the middle of the ticket&apos;s reprint; if it printed, the journal may not say so</translation>
    </message>
    <message>
        <source>the journal %1 stopped answering; the test ticket may not have printed</source>
        <translation>the journal %1 stopped answering; the test ticket may not have printed</translation>
    </message>
</context>
<context>
    <name>ReportPrintoutOptions</name>
    <message>
        <source>Print the report on a printer: the one named after --print or by --printer, else the system&apos;s default printer.</source>
        <translation>Print the report on a printer: the one named after --print or by --printer, else the system&apos;s default printer.</translation>
    </message>
    <message>
        <source>The printer (CUPS queue) to print on.</source>
        <translation>The printer (CUPS queue) to print on.</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>Write the report into this PDF file.</source>
        <translation>Write the report into this PDF file.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>The paper: a4, 80mm or 58mm (a roll). Default: the printer&apos;s own, A4 for a PDF.</source>
        <translation>The paper: a4, 80mm or 58mm (a roll). Default: the printer&apos;s own, A4 for a PDF.</translation>
    </message>
    <message>
        <source>PAPER</source>
        <translation>PAPER</translation>
    </message>
    <message>
        <source>List the confirmed orders whose bill never printed.</source>
        <translation>List the confirmed orders whose bill never printed.</translation>
    </message>
    <message>
        <source>Print the bill of this confirmed order again, marked as a copy, on --printer (default: the system&apos;s default printer) or into --pdf.</source>
        <translation>Print the bill of this confirmed order again, marked as a copy, on --printer (default: the system&apos;s default printer) or into --pdf.</translation>
    </message>
    <message>
        <source>ORDER</source>
        <translation>ORDER</translation>
    </message>
    <message>
        <source>--print [PRINTER] and --pdf FILE put the report on paper, laid out as the bills
are: the period, the site, the confirmed orders and the takings, the discarded
and unfinished orders, each dish sold, and the takings by hour as bars. On a
printer the command waits until the print system says that the job printed
(exit status 0) or why it did not (1).

--unprinted lists the period&apos;s confirmed orders whose bill never printed, with
why the last try failed. --reprint ORDER prints that order&apos;s bill again, marked
&quot;副本&quot; (copy), and records the print in the journal as the bill screen does;
ORDER is its number, with the site in front as --unprinted lists it or without.</source>
        <translation>--print [PRINTER] and --pdf FILE put the report on paper, laid out as the bills
are: the period, the site, the confirmed orders and the takings, the discarded
and unfinished orders, each dish sold, and the takings by hour as bars. On a
printer the command waits until the print system says that the job printed
(exit status 0) or why it did not (1).

--unprinted lists the period&apos;s confirmed orders whose bill never printed, with
why the last try failed. --reprint ORDER prints that order&apos;s bill again, marked
&quot;COPY&quot;, and records the print in the journal as the bill screen does;
ORDER is its number, with the site in front as --unprinted lists it or without.</translation>
    </message>
    <message>
        <source>--print and --pdf each send the report somewhere of their own; give one</source>
        <translation>--print and --pdf each send the report somewhere of their own; give one</translation>
    </message>
    <message>
        <source>--printer and --pdf each send the printout somewhere of their own; give one</source>
        <translation>--printer and --pdf each send the printout somewhere of their own; give one</translation>
    </message>
    <message>
        <source>--printer and --paper go with --print, --pdf or --reprint</source>
        <translation>--printer and --paper go with --print, --pdf or --reprint</translation>
    </message>
    <message>
        <source>--reprint prints on --printer or into --pdf</source>
        <translation>--reprint prints on --printer or into --pdf</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no order&apos;s number</source>
        <translation>&quot;%1&quot; is no order&apos;s number</translation>
    </message>
    <message>
        <source>--unprinted only lists; give it alone</source>
        <translation>--unprinted only lists; give it alone</translation>
    </message>
    <message>
        <source>--pdf needs the name of a file</source>
        <translation>--pdf needs the name of a file</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no paper that the report knows; give a4, 80mm or 58mm</source>
        <translation>&quot;%1&quot; is no paper that the report knows; give a4, 80mm or 58mm</translation>
    </message>
    <message>
        <source>Confirmed orders whose bill never printed:
</source>
        <translation>Confirmed orders whose bill never printed:
</translation>
    </message>
    <message>
        <source>  Order %1, %2, table %3: %4 yuan</source>
        <translation>  Order %1, %2, table %3: %4 yuan</translation>
    </message>
    <message>
        <source>; last try: %1</source>
        <translation>; last try: %1</translation>
    </message>
    <message>
        <source>; sent to %1 as job %2, never said to have printed</source>
        <translation>; sent to %1 as job %2, never said to have printed</translation>
    </message>
    <message>
        <source>  none
</source>
        <translation>  none
</translation>
    </message>
    <message>
        <source>the list of bills never printed</source>
        <translation>the list of bills never printed</translation>
    </message>
</context>
<context>
    <name>ReportPrintouts</name>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>the report</source>
        <translation>the report</translation>
    </message>
    <message>
        <source>there is no default printer; name one with --printer</source>
        <translation>there is no default printer; name one with --printer</translation>
    </message>
    <message>
        <source>there is no printer %1</source>
        <translation>there is no printer %1</translation>
    </message>
    <message>
        <source>the printer %1 has no paper %2</source>
        <translation>the printer %1 has no paper %2</translation>
    </message>
    <message>
        <source>there is no order %1 in the journal</source>
        <translation>there is no order %1 in the journal</translation>
    </message>
    <message>
        <source>order %1 was not confirmed, so it has no bill</source>
        <translation>order %1 was not confirmed, so it has no bill</translation>
    </message>
    <message>
        <source>the bill of order %1</source>
        <translation>the bill of order %1</translation>
    </message>
    <message>
        <source>order %1 is not of this journal&apos;s site, which has no name</source>
        <translation>order %1 is not of this journal&apos;s site, which has no name</translation>
    </message>
    <message>
        <source>order %1 is not of this journal&apos;s site, %2</source>
        <translation>order %1 is not of this journal&apos;s site, %2</translation>
    </message>
    <message>
        <source>the print was not recorded in the journal: %1</source>
        <translation>the print was not recorded in the journal: %1</translation>
    </message>
    <message>
        <source>%1 was not printed: %2</source>
        <translation>%1 was not printed: %2</translation>
    </message>
    <message>
        <source>Wrote %1 to %2.</source>
        <translation>Wrote %1 to %2.</translation>
    </message>
    <message>
        <source>Printed %1 on %2 (job %3).</source>
        <translation>Printed %1 on %2 (job %3).</translation>
    </message>
    <message>
        <source>%1 went to %2 as job %3 but has not printed: %4</source>
        <translation>%1 went to %2 as job %3 but has not printed: %4</translation>
    </message>
</context>
<context>
    <name>Tables</name>
    <message>
        <source>一号桌</source>
        <translation>Table 1</translation>
    </message>
    <message>
        <source>二号桌</source>
        <translation>Table 2</translation>
    </message>
    <message>
        <source>三号桌</source>
        <translation>Table 3</translation>
    </message>
    <message>
        <source>四号桌</source>
        <translation>Table 4</translation>
    </message>
    <message>
        <source>五号桌</source>
        <translation>Table 5</translation>
    </message>
    <message>
        <source>六号桌</source>
        <translation>Table 6</translation>
    </message>
</context>
<context>
    <name>TakingsDocument</name>
    <message>
        <source>营业日报-%1</source>
        <translation>Takings-%1</translation>
    </message>
    <message>
        <source>营业报表-%1-%2</source>
        <translation>Takings-%1-%2</translation>
    </message>
    <message>
        <source>营业日报</source>
        <translation>Daily Takings</translation>
    </message>
    <message>
        <source>营业报表</source>
        <translation>Takings</translation>
    </message>
    <message>
        <source>日期：%1</source>
        <translation>Date: %1</translation>
    </message>
    <message>
        <source>门店：%1</source>
        <translation>Site: %1</translation>
    </message>
    <message>
        <source>打印时间：%1</source>
        <translation>Printed: %1</translation>
    </message>
    <message>
        <source>营业额：%1 元</source>
        <translation>Takings: %1 yuan</translation>
    </message>
    <message>
        <source>确认的订单：%1 单</source>
        <translation>Confirmed orders: %1</translation>
    </message>
    <message>
        <source>作废的订单：%1 单，%2 元</source>
        <translation>Discarded orders: %1, %2 yuan</translation>
    </message>
    <message>
        <source>未完成的订单：%1 单，%2 元</source>
        <translation>Unfinished orders: %1, %2 yuan</translation>
    </message>
    <message>
        <source>菜名</source>
        <translation>Dish</translation>
    </message>
    <message>
        <source>份数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>金额（元）</source>
        <translation>Amount (yuan)</translation>
    </message>
    <message>
        <source>每小时营业额（元）</source>
        <translation>Takings by hour (yuan)</translation>
    </message>
    <message>
        <source>没有营业额。</source>
        <translation>No takings.</translation>
    </message>
    <message>
        <source>%1时</source>
        <translation>%1:00</translation>
    </message>
    <message>
        <source>%1 至 %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>%1 %2  第 %3/%4 页</source>
        <translation>%1 %2  page %3/%4</translation>
    </message>
</context>
<context>
    <name>TakingsReport</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>Quorin takings for %1 (local time; an order counts on the day it was opened)
</source>
        <translation>Quorin takings for %1 (local time; an order counts on the day it was opened)
</translation>
    </message>
    <message>
        <source>Journal: %1

</source>
        <translation>Journal: %1

</translation>
    </message>
    <message>
        <source>Confirmed orders: %1
</source>
        <translation>Confirmed orders: %1
</translation>
    </message>
    <message>
        <source>Takings: %1 yuan
</source>
        <translation>Takings: %1 yuan
</translation>
    </message>
    <message>
        <source>Discarded orders: %1, worth %2 yuan
</source>
        <translation>Discarded orders: %1, worth %2 yuan
</translation>
    </message>
    <message>
        <source>Unfinished orders: %1, worth %2 yuan
</source>
        <translation>Unfinished orders: %1, worth %2 yuan
</translation>
    </message>
    <message>
        <source>(unnamed)</source>
        <translation>(unnamed)</translation>
    </message>
    <message>
        <source>Sites, each with the time of its latest row:
</source>
        <translation>Sites, each with the time of its latest row:
</translation>
    </message>
    <message>
        <source>Takings by site:
</source>
        <translation>Takings by site:
</translation>
    </message>
    <message>
        <source>  %1: confirmed %2, %3 yuan; discarded %4, %5 yuan; unfinished %6, %7 yuan
</source>
        <translation>  %1: confirmed %2, %3 yuan; discarded %4, %5 yuan; unfinished %6, %7 yuan
</translation>
    </message>
    <message>
        <source>  Order %1, %2, table %3, by %4: %5 yuan
</source>
        <translation>  Order %1, %2, table %3, by %4: %5 yuan
</translation>
    </message>
    <message>
        <source>(no dishes)</source>
        <translation>(no dishes)</translation>
    </message>
    <message>
        <source>No dishes were sold.
</source>
        <translation>No dishes were sold.
</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Dishes sold in the confirmed orders:
</source>
        <translation>Dishes sold in the confirmed orders:
</translation>
    </message>
    <message>
        <source>Dish</source>
        <translation>Dish</translation>
    </message>
</context>
<context>
    <name>TicketDocument</name>
    <message>
        <source>厨房单-%1-%2-%3</source>
        <translation>Ticket-%1-%2-%3</translation>
    </message>
    <message>
        <source>备用</source>
        <translation>BACKUP</translation>
    </message>
    <message>
        <source>本应由%1的打印机打出</source>
        <translation>meant for the printer of %1</translation>
    </message>
    <message>
        <source>补打</source>
        <translation>REPRINT</translation>
    </message>
    <message>
        <source>单号：%1</source>
        <translation>Order: %1</translation>
    </message>
    <message>
        <source>时间：%1</source>
        <translation>Time: %1</translation>
    </message>
    <message>
        <source>点菜：%1</source>
        <translation>Taken by: %1</translation>
    </message>
    <message>
        <source>%1份</source>
        <translation>%1 x</translation>
    </message>
    <message>
        <source>菜名</source>
        <translation>Dish</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>共%1份</source>
        <translation>%1 in all</translation>
    </message>
    <message>
        <source>%1 %2 %3  第 %4/%5 页</source>
        <translation>%1 %2 %3  page %4/%5</translation>
    </message>
</context>
<context>
    <name>TicketEscPos</name>
    <message>
        <source>备用</source>
        <translation>BACKUP</translation>
    </message>
    <message>
        <source>本应由%1的打印机打出</source>
        <translation>meant for the printer of %1</translation>
    </message>
    <message>
        <source>补打</source>
        <translation>REPRINT</translation>
    </message>
    <message>
        <source>%1号桌</source>
        <translation>Table %1</translation>
    </message>
    <message>
        <source>单号：%1</source>
        <translation>Order: %1</translation>
    </message>
    <message>
        <source>时间：%1</source>
        <translation>Time: %1</translation>
    </message>
    <message>
        <source>点菜：%1</source>
        <translation>Taken by: %1</translation>
    </message>
    <message>
        <source>%1份</source>
        <translation>%1 x</translation>
    </message>
    <message>
        <source>共%1份</source>
        <translation>%1 in all</translation>
    </message>
</context>
<context>
    <name>TicketPrintouts</name>
    <message>
        <source>ticket %1 is being sent to %2 by another terminal now; ask again once it has printed or failed (--unprinted-tickets)</source>
        <translation>ticket %1 is being sent to %2 by another terminal now; ask again once it has printed or failed (--unprinted-tickets)</translation>
    </message>
    <message>
        <source>ticket %1 was not asked for again, and nothing was sent: %2</source>
        <translation>ticket %1 was not asked for again, and nothing was sent: %2</translation>
    </message>
    <message>
        <source>cannot read the kitchen&apos;s tickets in the journal %1: %2</source>
        <translation>cannot read the kitchen&apos;s tickets in the journal %1: %2</translation>
    </message>
    <message>
        <source>there is no ticket %1 in the journal %2</source>
        <translation>there is no ticket %1 in the journal %2</translation>
    </message>
    <message>
        <source>ticket %1 is from %2, more than %3 hours ago, and no terminal sends a ticket that old; nothing was sent</source>
        <translation>ticket %1 is from %2, more than %3 hours ago, and no terminal sends a ticket that old; nothing was sent</translation>
    </message>
    <message>
        <source>cannot read the kitchen&apos;s stations in the journal %1: %2; nothing was sent</source>
        <translation>cannot read the kitchen&apos;s stations in the journal %1: %2; nothing was sent</translation>
    </message>
    <message>
        <source>ticket %1 is for the station %2, which the journal no longer has; nothing was sent</source>
        <translation>ticket %1 is for the station %2, which the journal no longer has; nothing was sent</translation>
    </message>
    <message>
        <source>the station %1 has no printer; set one with quorin-menu stations printer, then ask again</source>
        <translation>the station %1 has no printer; set one with quorin-menu stations printer, then ask again</translation>
    </message>
    <message>
        <source>ticket %1 was asked for again, but the journal could not be read after: %2; --unprinted-tickets shows what became of it</source>
        <translation>ticket %1 was asked for again, but the journal could not be read after: %2; --unprinted-tickets shows what became of it</translation>
    </message>
    <message>
        <source>%1 did not print: %2; it waits for its printer and prints by itself, marked 补打, once the printer is ready</source>
        <translation>%1 did not print: %2; it waits for its printer and prints by itself, marked REPRINT, once the printer is ready</translation>
    </message>
    <message>
        <source>Printed %1 again, marked 补打, on the station&apos;s backup printer %2</source>
        <translation>Printed %1 again, marked REPRINT, on the station&apos;s backup printer %2</translation>
    </message>
    <message>
        <source>Printed %1 again, marked 补打, on %2</source>
        <translation>Printed %1 again, marked REPRINT, on %2</translation>
    </message>
    <message>
        <source>; it had printed before, on %1 at %2</source>
        <translation>; it had printed before, on %1 at %2</translation>
    </message>
    <message>
        <source>%1 was sent to %2 again, but may not have printed: %3; it is not sent again by itself</source>
        <translation>%1 was sent to %2 again, but may not have printed: %3; it is not sent again by itself</translation>
    </message>
    <message>
        <source>%1 was asked for again but not sent yet: another terminal sends the station&apos;s tickets now; it goes by itself, marked 补打</source>
        <translation>%1 was asked for again but not sent yet: another terminal sends the station&apos;s tickets now; it goes by itself, marked REPRINT</translation>
    </message>
    <message>
        <source>%1 was sent to %2 again, but the journal holds no outcome of it; it may not have printed</source>
        <translation>%1 was sent to %2 again, but the journal holds no outcome of it; it may not have printed</translation>
    </message>
    <message>
        <source>cannot read the kitchen&apos;s stations in the journal %1: %2</source>
        <translation>cannot read the kitchen&apos;s stations in the journal %1: %2</translation>
    </message>
    <message>
        <source>there is no station %1 in the journal %2 (its stations: %3), and %1 is no printer&apos;s HOST[:PORT]</source>
        <translation>there is no station %1 in the journal %2 (its stations: %3), and %1 is no printer&apos;s HOST[:PORT]</translation>
    </message>
    <message>
        <source>none</source>
        <translation>none</translation>
    </message>
    <message>
        <source>试打</source>
        <translation>TEST</translation>
    </message>
    <message>
        <source>the station %1 has no printer; set one with quorin-menu stations printer</source>
        <translation>the station %1 has no printer; set one with quorin-menu stations printer</translation>
    </message>
    <message>
        <source>%1, printer %2</source>
        <translation>%1, printer %2</translation>
    </message>
    <message>
        <source>%1, backup printer %2</source>
        <translation>%1, backup printer %2</translation>
    </message>
    <message>
        <source>%1: printed the test ticket; CUPS says the job completed.</source>
        <translation>%1: printed the test ticket; CUPS says the job completed.</translation>
    </message>
    <message>
        <source>%1: printed the test ticket, and the printer answered that it had printed it.</source>
        <translation>%1: printed the test ticket, and the printer answered that it had printed it.</translation>
    </message>
    <message>
        <source>%1: did not print the test ticket: %2</source>
        <translation>%1: did not print the test ticket: %2</translation>
    </message>
    <message>
        <source>%1: may not have printed the test ticket: %2</source>
        <translation>%1: may not have printed the test ticket: %2</translation>
    </message>
</context>
<context>
    <name>Tool</name>
    <message>
        <source>Shows this help.</source>
        <translation>Shows this help.</translation>
    </message>
    <message>
        <source>Shows the version.</source>
        <translation>Shows the version.</translation>
    </message>
    <message>
        <source>--%1 is given more than once</source>
        <translation>--%1 is given more than once</translation>
    </message>
    <message>
        <source>usage: %1 %2 (see --help)</source>
        <translation>usage: %1 %2 (see --help)</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
</context>
<context>
    <name>WholeFile</name>
    <message>
        <source>cannot write %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>%1 was not written whole: %2</source>
        <translation>%1 was not written whole: %2</translation>
    </message>
</context>
<context>
    <name>endOrder</name>
    <message>
        <source>账单打印的结果没有记进点菜记录：%1</source>
        <translation>Whether the bill printed was not recorded in the order journal: %1</translation>
    </message>
    <message>
        <source>结束点菜界面</source>
        <translation>Bill</translation>
    </message>
    <message>
        <source>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;亲爱的&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</source>
        <translation>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;Table&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;号桌顾客：&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</source>
        <translation>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;guests:&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;您消费的总金额是：&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</source>
        <translation>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;Your bill comes to:&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;元&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</source>
        <translation>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;RMB&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;祝您消费愉快！&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</source>
        <translation>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;Enjoy your meal!&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>打印账单</source>
        <translation>Print Bill</translation>
    </message>
    <message>
        <source>按 Esc 或关闭窗口，回到选桌界面，接待下一桌</source>
        <translation>Press Esc or close the window to go back to the tables for the next guests</translation>
    </message>
</context>
<context>
    <name>login</name>
    <message>
        <source>电子点菜登录界面</source>
        <translation>Quorin Login</translation>
    </message>
    <message>
        <source>&lt;p align=&quot;center&quot;&gt;&lt;u&gt;&lt;h1&gt;&lt;b&gt;电子点菜登录&lt;/b&gt;&lt;/h1&gt;&lt;/u&gt;&lt;/p&gt;</source>
        <translation>&lt;p align=&quot;center&quot;&gt;&lt;u&gt;&lt;h1&gt;&lt;b&gt;Quorin Login&lt;/b&gt;&lt;/h1&gt;&lt;/u&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>用户名：</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>密  码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>取  消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确  定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>orderDishes</name>
    <message>
        <source>点菜界面</source>
        <translation>Ordering</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Dish</translation>
    </message>
    <message>
        <source>单价</source>
        <translation>Price</translation>
    </message>
    <message numerus="yes">
        <source>这张桌上次的点菜没有完成，已经恢复：%n 道菜，合计 %1 元。</source>
        <translation>
            <numerusform>This table&apos;s last order was not finished and is back: %n dish, %1 yuan in all.</numerusform>
            <numerusform>This table&apos;s last order was not finished and is back: %n dishes, %1 yuan in all.</numerusform>
        </translation>
    </message>
    <message>
        <source>放弃这张桌已点的菜吗？</source>
        <translation>Give up the dishes ordered for this table?</translation>
    </message>
    <message>
        <source>放弃</source>
        <translation>Give Up</translation>
    </message>
    <message>
        <source>继续点菜</source>
        <translation>Keep Ordering</translation>
    </message>
    <message>
        <source>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;今日菜谱&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</source>
        <translation>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;Menu&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;您的菜单&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</source>
        <translation>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;Order&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>合计：</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>重新点菜</source>
        <translation>Start Over</translation>
    </message>
    <message>
        <source>确认点菜</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>selectTable</name>
    <message>
        <source>在 %1 使用中</source>
        <translation>In use at %1</translation>
    </message>
    <message>
        <source>这张桌的点菜还没有完成，打开即可接着点</source>
        <translation>This table&apos;s order is not finished; open it to go on ordering</translation>
    </message>
    <message>
        <source>电子点菜选桌界面</source>
        <translation>Quorin Tables</translation>
    </message>
    <message>
        <source>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;电子点菜选桌界面&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</source>
        <translation>&lt;p align=&quot;center&quot;&gt;&lt;h1&gt;&lt;u&gt;&lt;b&gt;&lt;p align=&quot;center&quot;&gt;Choose a Table&lt;/p&gt;&lt;/b&gt;&lt;/u&gt;&lt;/h1&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>返 回</source>
        <translation>Back</translation>
    </message>
</context>
</TS>
